#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace kelpmoor::runtime::services {

// A credential supplied by configuration (ad app key, login client token). It has no stream or
// format support on purpose, so it cannot slip into a log line; `Reveal` is for the one SDK
// call that needs it.
class SecretString {
  public:
    SecretString() = default;
    explicit SecretString(std::string value) : value_(std::move(value)) {}

    bool empty() const { return value_.empty(); }
    const std::string& Reveal() const { return value_; }

    friend bool operator==(const SecretString&, const SecretString&) = default;

  private:
    std::string value_;
};

// Replaces every occurrence of the secret in text that is about to be logged or shown, e.g. an
// SDK error message that echoes its configuration.
std::string RedactSecret(std::string text, const SecretString& secret);

}  // namespace kelpmoor::runtime::services
