/*
 * Turns the raw bytes of a reply into valid UTF-8 and reads the media type out of a Content-Type
 * value. The charset is settled first: a byte-order mark wins over the charset parameter. UTF-8 is
 * only mended, while another charset goes through ICU to UTF-16 and from there to UTF-8. When ICU
 * fails, the bytes are mended as UTF-8 after all, so a caller gets text in every case.
 */
#include "core/net/body_text.h"

#include "core/text/unicode.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

namespace quorvella::net {
namespace {

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// The charset parameter of a media type, lower case, without quotes; empty when absent.
std::string charset_of(std::string_view content_type) {
  // Each round drops everything up to a semicolon, so the media type itself is not taken for a
  // parameter. For `text/html; charset="GBK"` the one round finds no further semicolon, takes the
  // rest as the parameter and returns "gbk".
  std::size_t semi = content_type.find(';');
  while (semi != std::string_view::npos) {
    content_type.remove_prefix(semi + 1);
    semi = content_type.find(';');
    std::string_view param = trim_ascii(content_type.substr(0, semi));
    const std::size_t eq = param.find('=');
    if (eq == std::string_view::npos || lower_ascii(trim_ascii(param.substr(0, eq))) != "charset")
      continue;
    std::string_view value = trim_ascii(param.substr(eq + 1));
    // The size test keeps a lone quote, which is both first and last character, from being cut
    // twice.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return lower_ascii(value);
  }
  return {};
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// Decodes with ICU; nullopt when ICU does not know the charset.
std::optional<std::string> decode_with_icu(std::string_view bytes, const std::string& charset) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> conv(ucnv_open(charset.c_str(), &status));
  if (U_FAILURE(status))
    return std::nullopt;
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
  std::u16string units(bytes.size() * 2 + 2, u'\0');
  // ICU functions return at once when the status already holds a failure, so it is reset before
  // each step.
  status = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(conv.get(), units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                  static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status))
    return std::nullopt;
  units.resize(static_cast<std::size_t>(n));
  std::string out;
  int32_t needed = 0;
  status = U_ZERO_ERROR;
  // This call only measures: with no room it sets `needed` and reports an overflow, which the
  // reset below discards.
  u_strToUTF8WithSub(nullptr, 0, &needed, units.data(), n, 0xFFFD, nullptr, &status);
  out.resize(static_cast<std::size_t>(needed));
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), needed, &needed, units.data(), n, 0xFFFD, nullptr, &status);
  if (U_FAILURE(status))
    return std::nullopt;
  return out;
}

bool is_utf8_label(const std::string& charset) {
  return charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "unicode-1-1-utf-8";
}

} // namespace

std::string media_type(std::string_view content_type) {
  return lower_ascii(trim_ascii(content_type.substr(0, content_type.find(';'))));
}

std::string decode_body_text(std::string_view body, std::string_view content_type) {
  if (body.starts_with("\xEF\xBB\xBF"))
    return text::to_valid_utf8(body.substr(3));
  std::string charset;
  // The mark is removed, so the byte order has to be carried by the charset name.
  if (body.starts_with("\xFE\xFF")) {
    charset = "utf-16be";
    body.remove_prefix(2);
  } else if (body.starts_with("\xFF\xFE")) {
    charset = "utf-16le";
    body.remove_prefix(2);
  } else {
    charset = charset_of(content_type);
  }
  if (!is_utf8_label(charset)) {
    if (auto decoded = decode_with_icu(body, charset))
      return *std::move(decoded);
  }
  return text::to_valid_utf8(body);
}

} // namespace quorvella::net
