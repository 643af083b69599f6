/*
 * Each call opens a fresh loopback TCP connection to the agent on the port named by
 * JATEKOK_RIG_AGENT_PORT, sends one newline-ended command and reads back one line. An answer of
 * "ok" or "ok <text>" becomes the returned text, and any other answer becomes an exception.
 * Winsock is started once per process, before the first connection. The public helpers only format
 * commands and parse answers, so the agent never sees two commands on the same connection.
 */
#include "rig/Agent.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <sstream>
#include <stdexcept>
#include <utility>

#include "rig/Environment.h"
#include "rig/Error.h"
#include "rig/Window.h"

namespace rig {
namespace {

// Owns one socket handle and closes it on destruction. A move leaves the source holding
// INVALID_SOCKET, so exactly one owner closes it; move assignment is deleted, so a handle is never
// overwritten.
class Socket {
public:
    explicit Socket(SOCKET socket) : socket_(socket) {}
    Socket(Socket&& other) noexcept : socket_(std::exchange(other.socket_, INVALID_SOCKET)) {}
    Socket& operator=(Socket&&) = delete;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (socket_ != INVALID_SOCKET) closesocket(socket_);
    }
    SOCKET get() const { return socket_; }

private:
    SOCKET socket_;
};

void StartWinsock() {
    // The function-local static runs WSAStartup once; if it throws, the static stays uninitialised
    // and the next call tries again.
    static const bool started = [] {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
        return true;
    }();
    (void)started;
}

[[noreturn]] void ThrowSocketError(const std::string& what) {
    // Copies the Winsock error into the thread's last error, so ThrowLastError reports the socket
    // failure rather than an unrelated code.
    SetLastError(static_cast<DWORD>(WSAGetLastError()));
    ThrowLastError(what);
}

Socket ConnectToAgent() {
    StartWinsock();
    Socket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (socket.get() == INVALID_SOCKET) ThrowSocketError("socket");
    // Generous: a screenshot or a focus change can take a while on a busy machine.
    const DWORD timeoutMs = 60000;
    // With a receive timeout, recv fails after 60 s instead of blocking forever on a silent agent.
    setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof timeoutMs);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // std::stoi throws if the variable is not a number; the value is then truncated to 16 bits.
    address.sin_port = htons(static_cast<u_short>(std::stoi(RigVariable(L"JATEKOK_RIG_AGENT_PORT"))));
    if (connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ThrowSocketError("connect to the rig's agent");
    return socket;
}

// The X window Wine made for a top-level window: what xdotool can focus.
unsigned long long XWindowOf(HWND window) {
    // Only the top-level window carries the X window property, so a child is first walked up to
    // its root.
    HWND topLevel = GetAncestor(window, GA_ROOT);
    const auto id = reinterpret_cast<ULONG_PTR>(GetPropA(topLevel ? topLevel : window, "__wine_x11_whole_window"));
    if (id == 0) throw std::runtime_error("the window has no X window (hidden, or not Wine's X11 driver)");
    return id;
}

}  // namespace

std::string AskAgent(std::string_view command) {
    Socket socket = ConnectToAgent();
    const std::string line = std::string(command) + "\n";
    if (send(socket.get(), line.data(), static_cast<int>(line.size()), 0) != static_cast<int>(line.size()))
        ThrowSocketError("send to the rig's agent");
    std::string answer;
    char buffer[512];
    int received = 0;
    // Reads until a newline has arrived, the agent closes the connection (recv returns 0) or recv
    // fails or times out (negative).
    while (answer.find('\n') == std::string::npos && (received = recv(socket.get(), buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<size_t>(received));
    if (received < 0) ThrowSocketError("no answer from the rig's agent to \"" + std::string(command) + "\"");
    // Keeps only the first line, dropping anything received after the newline; a close without any
    // data leaves an empty answer, which is refused below.
    answer = answer.substr(0, answer.find('\n'));
    if (answer == "ok") return {};
    // For example "ok 1024 768" returns "1024 768".
    if (answer.starts_with("ok ")) return answer.substr(3);
    throw std::runtime_error("the rig's agent refused \"" + std::string(command) + "\": " + answer);
}

void Click(int x, int y, int button) {
    AskAgent("click " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(button));
}

// The same click command as Click, with button 1 and a trailing field of 2.
void DoubleClick(int x, int y) { AskAgent("click " + std::to_string(x) + " " + std::to_string(y) + " 1 2"); }

void MovePointer(int x, int y) { AskAgent("move " + std::to_string(x) + " " + std::to_string(y)); }

void PressButton(int x, int y, int button) {
    AskAgent("press " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(button));
}

void ReleaseButton(int button) { AskAgent("release " + std::to_string(button)); }

void ClickCenter(HWND window) {
    const RECT rect = WindowRect(window);
    // Integer division rounds the centre down, e.g. left 100, right 301 gives x 200.
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void Key(HWND window, std::string_view keysyms) {
    // The command carries the X window id, so the agent can focus that window before it types.
    AskAgent("key " + std::to_string(XWindowOf(window)) + " " + std::string(keysyms));
}

SIZE ScreenSize() {
    std::istringstream answer(AskAgent("screen-size"));
    SIZE size{};
    answer >> size.cx >> size.cy;
    return size;
}

void SetScreenSize(int width, int height) {
    AskAgent("set-screen-size " + std::to_string(width) + " " + std::to_string(height));
}

int BitsPerPixel() {
    std::istringstream answer(AskAgent("depth"));
    int depth = 0, bitsPerPixel = 0;
    // The agent answers depth, then bits per pixel; only the second is returned, e.g. "24 32"
    // gives 32.
    answer >> depth >> bitsPerPixel;
    return bitsPerPixel;
}

void StartLogoff() { AskAgent(RunsUnprivileged() ? "logoff unprivileged" : "logoff"); }

std::optional<int> LogoffResult(std::chrono::milliseconds wait) {
    try {
        return std::stoi(AskAgent("logoff-result " + std::to_string(wait.count())));
    } catch (const std::runtime_error& error) {
        // An agent message containing "still running" means wineboot has not ended within the
        // wait; any other refusal is rethrown.
        if (std::string(error.what()).find("still running") != std::string::npos) return std::nullopt;
        throw;
    }
}

}  // namespace rig
