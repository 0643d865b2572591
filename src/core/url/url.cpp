/*
 * Parses a URL, alone or against a base, by a state machine after the URL Standard, and writes it
 * back as text. preprocess cleans the input once; Parser::run then feeds it byte by byte to step,
 * which switches on state_, gathers text in buffer_ and fills url_. A state hands its byte on to
 * the next one by moving p_ back, since run moves it forward after each step. The end of input is
 * a step too, which finishes the open part. Path segments stay apart until run joins them, so ".."
 * can remove earlier ones.
 */
#include "core/url/url.h"

#include "core/text/unicode.h"
#include "core/url/host.h"
#include "core/url/percent_encoding.h"
#include "core/url/split.h"

#include <algorithm>
#include <vector>

namespace quorvella::url {
namespace {

// Lies outside 0 to 255, the values `at` gives for bytes, so 0xFF is not taken for the end.
constexpr int eof = -1;

bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

bool is_alpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
char lower(int c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}
// The pair counts only as a whole segment: "C:/x" matches, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2)))
    return false;
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

// Only `a` is folded, so `b` must be given in lower case.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(static_cast<unsigned char>(a[i])) != b[i])
      return false;
  }
  return true;
}
bool is_single_dot(std::string_view s) {
  return s == "." || iequals(s, "%2e");
}
bool is_double_dot(std::string_view s) {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

// Leading and trailing C0 controls and spaces go; tabs and newlines anywhere go.
std::string preprocess(std::string_view input) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20)
    input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20)
    input.remove_suffix(1);
  std::string out;
  out.reserve(input.size());
  for (const char c : input) {
    if (c != '\t' && c != '\n' && c != '\r')
      out += c;
  }
  return text::to_valid_utf8(out);
}

// Undoes the joining in run: "/a/b" gives "a" and "b", "/" gives one empty segment. A non-empty
// path that is not opaque starts with "/", which is cut off first.
std::vector<std::string> split_path(const Url& url) {
  std::vector<std::string> segments;
  if (url.opaque_path || url.path.empty())
    return segments;
  for (const auto segment : split(std::string_view(url.path).substr(1), '/'))
    segments.emplace_back(segment);
  return segments;
}

enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// Good for one run, as url_ is moved out at the end. The base is held by pointer and must outlive
// the run; it is null when there is none.
class Parser {
public:
  Parser(std::string_view input, const Url* base) : in_(preprocess(input)), base_(base) {}

  std::optional<Url> run() {
    for (;;) {
      if (!step(at(p_)))
        return std::nullopt;
      // The end is tested after the step, so a state sees eof too. A state that steps back there
      // leaves p_ one short, and the next state gets eof in turn.
      if (p_ >= size())
        break;
      ++p_;
    }
    if (url_.opaque_path) {
      url_.path = opaque_;
    } else {
      for (const auto& segment : path_)
        url_.path += "/" + segment;
    }
    return std::move(url_);
  }

private:
  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(in_.size()); }
  int at(std::ptrdiff_t i) const { return i >= 0 && i < size() ? static_cast<unsigned char>(in_[i]) : eof; }
  // The input after the current code point.
  std::string_view remaining() const {
    return p_ + 1 < size() ? std::string_view(in_).substr(static_cast<std::size_t>(p_ + 1)) : std::string_view();
  }
  std::string_view from_pointer() const {
    return p_ < size() ? std::string_view(in_).substr(static_cast<std::size_t>(p_)) : std::string_view();
  }
  bool special() const { return is_special_scheme(url_.scheme); }
  bool special_slash(int c) const { return c == '/' || (special() && c == '\\'); }
  bool ends_authority(int c) const { return c == eof || c == '?' || c == '#' || special_slash(c); }

  void copy_base_authority() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }

  // A lone drive letter of a file URL is not removed, so ".." cannot climb above "/C:".
  void shorten_path() {
    if (url_.scheme == "file" && path_.size() == 1 && is_normalized_windows_drive_letter(path_[0]))
      return;
    if (!path_.empty())
      path_.pop_back();
  }

  // A present but empty query differs from none: href then writes a bare "?". The query state
  // appends to it and needs it to exist.
  void start_query() {
    url_.query = "";
    state_ = State::query;
  }
  void start_fragment() {
    url_.fragment = "";
    state_ = State::fragment;
  }

  // One run of the state machine on `c`; false on failure.
  bool step(int c) {
    switch (state_) {
    case State::scheme_start:
      if (is_alpha(c)) {
        buffer_ += lower(c);
        state_ = State::scheme;
      } else {
        state_ = State::no_scheme;
        --p_;
      }
      return true;

    case State::scheme:
      if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
        buffer_ += lower(c);
      } else if (c == ':') {
        url_.scheme = std::move(buffer_);
        buffer_.clear();
        if (url_.scheme == "file") {
          state_ = State::file;
        } else if (special() && base_ && base_->scheme == url_.scheme) {
          // With the same special scheme as the base, "http:page" without slashes is relative to
          // it.
          state_ = State::special_relative_or_authority;
        } else if (special()) {
          state_ = State::special_authority_slashes;
        } else if (remaining().starts_with('/')) {
          state_ = State::path_or_authority;
          ++p_;
        } else {
          url_.opaque_path = true;
          state_ = State::opaque_path;
        }
      } else {
        // Not a scheme after all: start over as a relative reference.
        buffer_.clear();
        state_ = State::no_scheme;
        // run moves p_ forward after the step, so -1 restarts at index 0.
        p_ = -1;
      }
      return true;

    case State::no_scheme:
      // Without a base there is nothing to be relative to; an opaque base has no segments to
      // resolve against and takes only a new fragment.
      if (!base_ || (base_->opaque_path && c != '#'))
        return false;
      if (base_->opaque_path) {
        url_.scheme = base_->scheme;
        url_.opaque_path = true;
        opaque_ = base_->path;
        url_.query = base_->query;
        start_fragment();
      } else {
        state_ = base_->scheme == "file" ? State::file : State::relative;
        --p_;
      }
      return true;

    case State::special_relative_or_authority:
      if (c == '/' && remaining().starts_with('/')) {
        state_ = State::special_authority_ignore_slashes;
        ++p_;
      } else {
        state_ = State::relative;
        --p_;
      }
      return true;

    case State::path_or_authority:
      if (c == '/') {
        state_ = State::authority;
      } else {
        state_ = State::path;
        --p_;
      }
      return true;

    case State::relative:
      url_.scheme = base_->scheme;
      if (special_slash(c)) {
        state_ = State::relative_slash;
      } else {
        copy_base_authority();
        path_ = split_path(*base_);
        url_.query = base_->query;
        if (c == '?') {
          start_query();
        } else if (c == '#') {
          start_fragment();
        } else if (c != eof) {
          url_.query.reset();
          shorten_path();
          state_ = State::path;
          --p_;
        }
      }
      return true;

    case State::relative_slash:
      if (special() && (c == '/' || c == '\\')) {
        state_ = State::special_authority_ignore_slashes;
      } else if (c == '/') {
        state_ = State::authority;
      } else {
        // A single slash keeps the authority of the base, but path_ stays empty, so the path
        // starts at the root.
        copy_base_authority();
        state_ = State::path;
        --p_;
      }
      return true;

    case State::special_authority_slashes:
      state_ = State::special_authority_ignore_slashes;
      if (c == '/' && remaining().starts_with('/'))
        ++p_;
      else
        --p_;
      return true;

    case State::special_authority_ignore_slashes:
      if (c != '/' && c != '\\') {
        state_ = State::authority;
        --p_;
      }
      return true;

    case State::authority:
      // A further "@" shows that the earlier one belonged to the account, so it is put back
      // escaped: "a@b@h" gives the username "a%40b" and the host h.
      if (c == '@') {
        if (at_sign_seen_)
          buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (const char b : buffer_) {
          // Only the first ":" separates username and password; later ones are encoded into the
          // password, even after another "@".
          if (b == ':' && !password_token_seen_) {
            password_token_seen_ = true;
            continue;
          }
          percent_encode_append(password_token_seen_ ? url_.password : url_.username, std::string_view(&b, 1),
                                EncodeSet::userinfo);
        }
        buffer_.clear();
      } else if (ends_authority(c)) {
        if (at_sign_seen_ && buffer_.empty())
          return false; // "user@" with no host
        // With no "@" after it, the buffered text was host and port. Moving back by its length and
        // one more lets run's step forward land on its first byte.
        p_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
        buffer_.clear();
        state_ = State::host;
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;

    case State::host:
      // Colons inside brackets belong to an IPv6 address and do not start a port.
      if (c == ':' && !inside_brackets_) {
        if (buffer_.empty())
          return false;
        if (!set_host())
          return false;
        state_ = State::port;
      } else if (ends_authority(c)) {
        --p_;
        if (special() && buffer_.empty())
          return false;
        if (!set_host())
          return false;
        state_ = State::path_start;
      } else {
        if (c == '[')
          inside_brackets_ = true;
        if (c == ']')
          inside_brackets_ = false;
        buffer_ += static_cast<char>(c);
      }
      return true;

    case State::port:
      if (is_digit(c)) {
        // Saturates just past the range, so long digit runs fail instead of overflowing.
        port_value_ = std::min<std::uint32_t>(port_value_ * 10 + static_cast<std::uint32_t>(c - '0'), 65536);
        port_digits_ = true;
      } else if (ends_authority(c)) {
        if (port_digits_) {
          if (port_value_ > 65535)
            return false;
          const auto port = static_cast<std::uint16_t>(port_value_);
          if (default_port(url_.scheme) == port)
            url_.port.reset();
          else
            url_.port = port;
        }
        state_ = State::path_start;
        --p_;
      } else {
        return false;
      }
      return true;

    case State::file:
      url_.scheme = "file";
      url_.host = "";
      if (c == '/' || c == '\\') {
        state_ = State::file_slash;
      } else if (base_ && base_->scheme == "file") {
        url_.host = base_->host;
        path_ = split_path(*base_);
        url_.query = base_->query;
        if (c == '?') {
          start_query();
        } else if (c == '#') {
          start_fragment();
        } else if (c != eof) {
          url_.query.reset();
          // A path that starts with its own drive letter replaces the base path altogether;
          // otherwise only the last segment goes.
          if (!starts_with_windows_drive_letter(from_pointer()))
            shorten_path();
          else
            path_.clear();
          state_ = State::path;
          --p_;
        }
      } else {
        state_ = State::path;
        --p_;
      }
      return true;

    case State::file_slash:
      if (c == '/' || c == '\\') {
        state_ = State::file_host;
      } else {
        if (base_ && base_->scheme == "file") {
          url_.host = base_->host;
          const auto base_path = split_path(*base_);
          if (!starts_with_windows_drive_letter(from_pointer()) && !base_path.empty() &&
              is_normalized_windows_drive_letter(base_path[0])) {
            path_.push_back(base_path[0]);
          }
        }
        state_ = State::path;
        --p_;
      }
      return true;

    case State::file_host:
      if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
        --p_;
        if (is_windows_drive_letter(buffer_)) {
          state_ = State::path; // the drive letter stays in the buffer and becomes the first segment
        } else if (buffer_.empty()) {
          url_.host = "";
          state_ = State::path_start;
        } else {
          if (!set_host())
            return false;
          // A file URL naming "localhost" is stored with the empty host, the same as one naming
          // none.
          if (url_.host == "localhost")
            url_.host = "";
          state_ = State::path_start;
        }
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;

    case State::path_start:
      if (special()) {
        state_ = State::path;
        if (c != '/' && c != '\\')
          --p_;
      } else if (c == '?') {
        start_query();
      } else if (c == '#') {
        start_fragment();
      } else if (c != eof) {
        state_ = State::path;
        if (c != '/')
          --p_;
      }
      return true;

    case State::path:
      if (c == eof || special_slash(c) || c == '?' || c == '#') {
        const bool slash = special_slash(c);
        if (is_double_dot(buffer_)) {
          shorten_path();
          // A dot segment at the end leaves an empty segment behind, which keeps the trailing
          // slash: "/a/b/.." gives "/a/".
          if (!slash)
            path_.emplace_back();
        } else if (is_single_dot(buffer_) && !slash) {
          path_.emplace_back();
        } else if (!is_single_dot(buffer_)) {
          // Turns the spelling "C|" into "C:", but only as the first segment of a file URL.
          if (url_.scheme == "file" && path_.empty() && is_windows_drive_letter(buffer_))
            buffer_[1] = ':';
          path_.push_back(std::move(buffer_));
        }
        // A moved-from string has unspecified content, so it is cleared before the next segment.
        buffer_.clear();
        if (c == '?')
          start_query();
        if (c == '#')
          start_fragment();
      } else {
        const char b = static_cast<char>(c);
        percent_encode_append(buffer_, std::string_view(&b, 1), EncodeSet::path);
      }
      return true;

    case State::opaque_path:
      if (c == '?') {
        start_query();
      } else if (c == '#') {
        start_fragment();
      } else if (c != eof) {
        const char b = static_cast<char>(c);
        percent_encode_append(opaque_, std::string_view(&b, 1), EncodeSet::c0_control);
      }
      return true;

    case State::query:
      if (c == '#' || c == eof) {
        percent_encode_append(*url_.query, buffer_, special() ? EncodeSet::special_query : EncodeSet::query);
        buffer_.clear();
        if (c == '#')
          start_fragment();
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;

    case State::fragment:
      if (c != eof) {
        const char b = static_cast<char>(c);
        percent_encode_append(*url_.fragment, std::string_view(&b, 1), EncodeSet::fragment);
      }
      return true;
    }
    return false;
  }

  bool set_host() {
    // The host of a non-special scheme counts as opaque. The buffer is cleared only on success, as
    // a failure ends the parse.
    auto host = parse_host(buffer_, !special());
    if (!host)
      return false;
    url_.host = std::move(*host);
    buffer_.clear();
    return true;
  }

  const std::string in_;
  const Url* const base_;
  Url url_;
  std::vector<std::string> path_;
  std::string opaque_;
  std::string buffer_;
  State state_ = State::scheme_start;
  // Signed, because it can stand at -1 until run moves it on.
  std::ptrdiff_t p_ = 0;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  bool port_digits_ = false;
  std::uint32_t port_value_ = 0;
};

bool has_tuple_origin(const Url& u) {
  return u.scheme == "http" || u.scheme == "https" || u.scheme == "ws" || u.scheme == "wss" || u.scheme == "ftp";
}

} // namespace

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws")
    return 80;
  if (scheme == "https" || scheme == "wss")
    return 443;
  if (scheme == "ftp")
    return 21;
  return std::nullopt;
}

bool Url::special() const {
  return is_special_scheme(scheme);
}

std::string Url::href() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty())
        out += ":" + password;
      out += "@";
    }
    out += *host;
    if (port)
      out += ":" + std::to_string(*port);
  } else if (!opaque_path && path.starts_with("//")) {
    // Without "/." the first empty segment would read back as an authority.
    out += "/.";
  }
  out += path;
  if (query)
    out += "?" + *query;
  if (fragment)
    out += "#" + *fragment;
  return out;
}

std::string Url::origin() const {
  if (!has_tuple_origin(*this) || !host)
    return "null";
  std::string out = scheme + "://" + *host;
  if (port)
    out += ":" + std::to_string(*port);
  return out;
}

std::optional<Url> parse(std::string_view input, const Url* base) {
  return Parser(input, base).run();
}

bool same_origin(const Url& a, const Url& b) {
  // Testing only `a` for its kind and host is enough, as scheme and host must then equal those of
  // `b`. Ports compare directly because the parser drops default ones. Two file URLs never share
  // an origin here.
  return has_tuple_origin(a) && a.host && a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

} // namespace quorvella::url
