// Result<T>: a value or a short, specific error message. Errors are values in Velmor: parsers and
// decoders return them and the caller decides whether the item is skipped.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace velmor {

struct Error {
    std::string message;
    explicit Error(std::string m) : message(std::move(m)) {}
};

template <typename T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const std::string& error() const { return std::get<1>(v_).message; }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, Error> v_;
};

// For operations that produce nothing but may fail.
class Status {
public:
    Status() = default;
    Status(Error e) : failed_(true), message_(std::move(e.message)) {}
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return message_; }

private:
    bool failed_ = false;
    std::string message_;
};

}  // namespace velmor
