/*
 * Starts the built player as a child process with its standard output and standard error sent to a
 * temporary file. RunPlayer waits with a time limit and returns the exit code together with the
 * captured text. ReadPng decodes a PNG into an RGB rig::Image. Owned closes handles and Com
 * releases COM interfaces as they leave scope. Check turns ReadPng's failed HRESULTs into
 * exceptions.
 */
#include "PlayerRun.h"

#include <objbase.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "rig/Environment.h"
#include "rig/Process.h"

namespace e2e {
namespace {

class Owned {
public:
    explicit Owned(HANDLE handle) : handle_(handle) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
        // Null and INVALID_HANDLE_VALUE both mean nothing to close, since file creation and
        // process creation report failure with different values.
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

template <typename Interface>
struct Com {
    Interface* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    Interface* operator->() const { return p; }
};

void Check(HRESULT result, const char* what) {
    if (FAILED(result)) throw std::runtime_error(std::string("reading a PNG: ") + what + " failed");
}

}  // namespace

PlayerRun RunPlayer(const std::vector<std::wstring>& arguments, std::chrono::milliseconds timeout) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wchar_t errorsPath[MAX_PATH];
    GetTempFileNameW(temp, L"err", 0, errorsPath);
    // bInheritHandle is TRUE so the file handle can pass to the child, which also needs the
    // inherit flag given to CreateProcessW.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    PlayerRun run;
    {
        // The write handle lives only inside this block, so it is closed before the same file is
        // reopened for reading below.
        const Owned errors(CreateFileW(errorsPath, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (errors.get() == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create the standard error file");
        const std::wstring program = rig::BuildPath(L"player\\Player.exe");
        // The quoted program path is also the command line's first token, the child's own name.
        std::wstring commandLine = rig::QuoteArgument(program);
        for (const std::wstring& argument : arguments) commandLine += L" " + rig::QuoteArgument(argument);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // There is no standard input, and both output streams share the one file, so errors holds
        // standard output as well.
        startup.hStdInput = nullptr;
        startup.hStdOutput = errors.get();
        startup.hStdError = errors.get();
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &started))
            throw std::runtime_error("cannot start the player");
        const Owned process(started.hProcess), thread(started.hThread);
        // On time-out the child is ended with exit code 99 and given up to 10 seconds to go. The
        // test is marked failed rather than thrown out, so the code and captured text are still
        // returned.
        if (WaitForSingleObject(process.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
            TerminateProcess(process.get(), 99);
            WaitForSingleObject(process.get(), 10000);
            ADD_FAILURE() << "the player was still running after " << timeout.count() << " ms";
        }
        // Read after the wait; a child that has ended reports its final code here.
        GetExitCodeProcess(process.get(), &run.exitCode);
    }
    const Owned errors(
        CreateFileW(errorsPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(errors.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) run.errors.append(buffer, got);
    DeleteFileW(errorsPath);
    return run;
}

rig::Image ReadPng(const std::filesystem::path& path) {
    // COM is uninitialised only if this call succeeded. If the thread already uses another COM
    // mode, the call fails and the guard does nothing.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    struct Uninitialise {
        bool needed;
        ~Uninitialise() {
            if (needed) CoUninitialize();
        }
    } uninitialise{SUCCEEDED(com)};
    Com<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(&factory.p)),
          "the imaging factory");
    Com<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                             &decoder.p),
          "opening the file");
    Com<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, &frame.p), "its frame");
    Com<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(&converter.p), "a converter");
    // Whatever the PNG's own format, the converter yields four bytes per pixel in a fixed order.
    Check(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom),
          "the conversion to BGRA");
    UINT width = 0, height = 0;
    Check(converter->GetSize(&width, &height), "its size");
    std::vector<std::uint8_t> bgra(std::size_t{width} * height * 4);
    Check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgra.size()), bgra.data()), "its pixels");
    std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
    // Alpha is dropped and blue and red swap places: BGRA bytes (10, 20, 30, 255) become RGB (30,
    // 20, 10).
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        rgb[3 * i] = bgra[4 * i + 2];
        rgb[3 * i + 1] = bgra[4 * i + 1];
        rgb[3 * i + 2] = bgra[4 * i];
    }
    return rig::Image(static_cast<int>(width), static_cast<int>(height), std::move(rgb));
}

}  // namespace e2e
