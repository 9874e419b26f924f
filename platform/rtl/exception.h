// Exceptions of the runtime. Every error the library raises derives from
// rtl::Exception, whose Message is the text a user sees. EAbort is the silent
// abort: the message loop drops it without showing anything.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    std::string Message;
};

class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    explicit EAbort(std::string message) : Exception(std::move(message)) {}
};

// Text that is not a number, a date or a Boolean where one was asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A Variant of one type read as another it cannot become.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// Encoding, file and path errors of the runtime.
class EEncodingError : public Exception {
public:
    using Exception::Exception;
};
class EInOutError : public Exception {
public:
    using Exception::Exception;
};
// A file name that would leave the folder it must stay in.
class EPathError : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// Raises the silent abort.
[[noreturn]] void Abort();

}  // namespace rtl
