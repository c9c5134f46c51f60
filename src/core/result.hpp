/*
 * Holds either a value or an error message. The general form keeps one of the two in a variant;
 * the void form keeps only an optional message, whose absence means success. The constructors
 * convert implicitly, so a function can return a plain value or make_error(...) directly.
 */
#pragma once
// A small result type for expected failures, so that errors travel as values
// between layers instead of as exceptions.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace nrv {

struct Error {
    std::string message;
};

template <typename T>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    bool has_error() const { return !ok(); }
    explicit operator bool() const { return ok(); }

    // Check ok() first: std::get throws std::bad_variant_access when the Result holds the other
    // alternative.
    T& value() & { return std::get<T>(m_state); }
    const T& value() const& { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const std::string& error() const { return std::get<Error>(m_state).message; }

private:
    std::variant<T, Error> m_state;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error.message)) {}

    bool ok() const { return !m_error.has_value(); }
    bool has_error() const { return m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Call this only after a failure; dereferencing an empty optional is undefined behaviour, not
    // an exception.
    const std::string& error() const { return *m_error; }

private:
    std::optional<std::string> m_error;
};

inline Error make_error(std::string message) { return Error{std::move(message)}; }

} // namespace nrv
