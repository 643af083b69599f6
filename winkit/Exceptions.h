#pragma once
// The program's own exception classes. Handlers never catch them: they
// travel to the application object, which shows them in its error box.
#include <stdexcept>
#include <string>

#include "winkit/TextConversion.h"

namespace winkit {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message), wide_(Widen(message, Encoding::Ansi)) {}
    // A message that may hold what the 8-bit code page cannot (a path in
    // any script): what() gives its 8-bit form, WideMessage() the text itself.
    explicit Exception(const std::wstring& message)
        : std::runtime_error(Narrow(message, Encoding::Ansi)), wide_(message) {}
    std::string Message() const { return what(); }
    const std::wstring& WideMessage() const { return wide_; }

private:
    std::wstring wide_;
};

class EStreamError : public Exception {
    using Exception::Exception;
};
class EFCreateError : public EStreamError {
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
    using EStreamError::EStreamError;
};
class EResNotFound : public Exception {
    using Exception::Exception;
};
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
// A system call failed; the message carries its error code and text.
class EOSError : public Exception {
    using Exception::Exception;
};

}  // namespace winkit
