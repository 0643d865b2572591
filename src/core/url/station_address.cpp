/*
 * Reduces typed or pasted addresses to an origin and checks links. station_origin falls back to
 * the trimmed text when parsing gives no host, while normalize_base_url sends its input through
 * validate_station_url and reports an error instead. Origins are built from scheme, host and port
 * alone, so account, path, query and fragment drop out.
 */
#include "core/url/station_address.h"

#include "core/text/unicode.h"

namespace quorvella::url {
namespace {

// A bare host name gets a scheme; a text naming any scheme (even only inside its query) keeps its own.
std::string with_scheme(std::string_view trimmed) {
  if (trimmed.find("://") != std::string_view::npos)
    return std::string(trimmed);
  return "https://" + std::string(trimmed);
}

// scheme "://" host [":" port]; the parser has already dropped a default port.
std::string origin_text(const Url& u) {
  std::string out = u.scheme + "://" + u.host.value_or("");
  if (u.port)
    out += ":" + std::to_string(*u.port);
  return out;
}

} // namespace

std::string station_origin(std::string_view address) {
  std::string_view trimmed = text::trim(address);
  if (trimmed.empty())
    return {};
  if (const auto u = parse(with_scheme(trimmed)); u && u->host)
    return origin_text(*u);
  while (trimmed.ends_with('/'))
    trimmed.remove_suffix(1);
  return std::string(trimmed);
}

std::expected<std::string, std::string> normalize_base_url(std::string_view address) {
  const std::string_view trimmed = text::trim(address);
  if (trimmed.empty())
    return std::unexpected(std::string("请输入站点地址"));
  const auto checked = validate_station_url(with_scheme(trimmed));
  if (!checked)
    return std::unexpected(checked.error());
  return origin_text(*checked);
}

std::expected<Url, std::string> validate_station_url(std::string_view link) {
  const std::string_view trimmed = text::trim(link);
  if (trimmed.empty())
    return std::unexpected(std::string("链接不能为空"));
  auto u = parse(trimmed);
  if (!u)
    return std::unexpected(std::string("链接格式无效"));
  // Account and password are tested before scheme and host, so a link with several faults gets
  // this message.
  if (!text::is_blank(u->username) || !u->password.empty()) {
    return std::unexpected(std::string("链接中不允许包含账号或密码"));
  }
  if (u->scheme != "https" && u->scheme != "http")
    return std::unexpected(std::string("仅支持 http 或 https 链接"));
  if (!u->host || text::is_blank(*u->host))
    return std::unexpected(std::string("链接缺少合法域名"));
  // Moves the URL out of the optional; returning *u plainly would copy it.
  return std::move(*u);
}

} // namespace quorvella::url
