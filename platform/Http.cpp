/*
 * Turns name/value fields into a form-encoded request body and back. Encoding escapes each name
 * and value byte by byte, then joins them with '=' and '&'. Decoding cuts at those separators
 * first and unescapes afterwards, so an escaped '&' or '=' inside a value cannot split a field. No
 * state is kept between calls.
 */
#include "platform/Http.h"

namespace echogrid::platform {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> UrlDecodeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: in "%4" i is 0 and 0 + 2 >= 2 fails the
            // decode, while "%41" has size 3 and passes.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string UrlEncodeComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // A byte above 0x7F may be negative as char; unsigned keeps c >> 4 inside kHex, so 0xE9
        // gives 14 and 9, written "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string EncodeForm(const Form& form) {
    std::string body;
    for (const FormField& field : form) {
        // A field adds at least its '=', so body is empty only before the first one.
        if (!body.empty()) body.push_back('&');
        body += UrlEncodeComponent(field.name);
        body.push_back('=');
        body += UrlEncodeComponent(field.value);
    }
    return body;
}

std::optional<Form> DecodeForm(std::string_view body) {
    Form form;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        auto name = UrlDecodeComponent(pair.substr(0, eq));
        // A pair without '=' is a name with an empty value. Only the first '=' splits: "a=b=c"
        // gives "a" and "b=c".
        auto value = UrlDecodeComponent(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        form.push_back({std::move(*name), std::move(*value)});
    }
    return form;
}

}  // namespace echogrid::platform
