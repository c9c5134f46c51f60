#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "host/arguments.hpp"
#include "services/services.hpp"

namespace nrv::services {

namespace {

// Only a web address leaves for the browser: a page could otherwise have the
// desktop open a file or start a program by its scheme.
bool is_web_address(std::string_view address) {
    const auto starts_with = [address](std::string_view prefix) {
        return address.size() > prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), address.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return starts_with("https://") || starts_with("http://");
}

} // namespace

host::Service opener_service() {
    host::Service service{"opener", nullptr, nullptr, {}};
    service.commands = {
        // Answers once the browser has the page, or with the reason it has not,
        // so that the page can offer the address itself.
        {"open_url",
         [](host::App& app, host::Invocation call) {
             auto url = host::read_text(call, "url");
             if (url.has_error()) {
                 call.reject(url.error());
                 return;
             }
             if (!url.value() || !is_web_address(*url.value())) {
                 call.reject(host::invalid_argument("open_url", "url", "expected an http or https address").message);
                 return;
             }
             auto opened = app.open_in_default_browser(*url.value());
             if (opened.has_error()) {
                 call.reject(opened.error());
                 return;
             }
             call.resolve(nullptr);
         }},
    };
    return service;
}

} // namespace nrv::services
