/*
 * Wraps one request in a libcurl easy handle and gathers its answer. The constructor checks the
 * request and then sets the handle's options; libcurl's callbacks later fill response_ and count
 * bytes. Heads that are only steps on the way, such as 100 or a followed redirect, are overwritten
 * by the next one. The outcome is settled once, by End or Fail, whichever comes first. The Take
 * methods hand over what is new and reset it, so each piece of news is seen by one caller.
 */
#include "platform/net/http/transfer.h"

#include <algorithm>

#include "platform/base/encoding.h"
#include "platform/base/text.h"
#include "platform/net/url.h"
#include "platform/system/settings.h"

namespace platform::net::http {
namespace {

constexpr long kMaxRedirects = 16;
constexpr char kSchemes[] = "http,https";

// A code that is not listed becomes kFailed.
constexpr std::pair<CURLcode, Error> kErrorOfCode[] = {
    {CURLE_URL_MALFORMAT, kInvalidUrl},
    {CURLE_COULDNT_RESOLVE_HOST, kNameNotResolved},
    {CURLE_COULDNT_RESOLVE_PROXY, kNameNotResolved},
    {CURLE_COULDNT_CONNECT, kConnectionRefused},
    {CURLE_PROXY, kSocksConnectionFailed},
    {CURLE_OPERATION_TIMEDOUT, kTimedOut},
    {CURLE_GOT_NOTHING, kConnectionReset},
    {CURLE_PARTIAL_FILE, kConnectionReset},
    {CURLE_RECV_ERROR, kConnectionReset},
    {CURLE_SEND_ERROR, kConnectionReset},
    {CURLE_SSL_CONNECT_ERROR, kTlsProtocolError},
    {CURLE_PEER_FAILED_VERIFICATION, kCertificateInvalid},
    {CURLE_SSL_CACERT_BADFILE, kCertificateInvalid},
    {CURLE_TOO_MANY_REDIRECTS, kTooManyRedirects},
    // The request's own scheme has been checked, so this is an answer that is not HTTP or a redirect out of it.
    {CURLE_UNSUPPORTED_PROTOCOL, kInvalidResponse},
    {CURLE_WEIRD_SERVER_REPLY, kInvalidResponse},
    {CURLE_BAD_CONTENT_ENCODING, kInvalidResponse},
};

// libcurl has one code for all failed connects, so the system's error number tells them apart:
// with ENETUNREACH the result is kInternetDisconnected, with ECONNREFUSED the table gives
// kConnectionRefused.
Error ErrorOf(CURL* handle, CURLcode code) {
  long error_number = 0;
  curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &error_number);
  if (code == CURLE_COULDNT_CONNECT && (error_number == ENETUNREACH || error_number == ENETDOWN)) {
    return kInternetDisconnected;
  }
  for (const auto& [known, error] : kErrorOfCode) {
    if (known == code) return error;
  }
  return kFailed;
}

// The length of 3 is given because a view made from the bare literal would stop before its zero
// byte. A line break would start a new header line, and a zero would cut the text short where it
// is passed as a C string.
bool BreaksLine(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos; }

// Starting with '-' as the previous character raises the first letter too: "content-TYPE" becomes
// "content-type", then "Content-Type". Looking up "Location" in OnHeadEnded relies on this form.
std::string CanonicalName(std::string_view name) {
  std::string canonical = ToLower(name);
  char previous = '-';
  for (char& letter : canonical) {
    if (previous == '-' && letter >= 'a' && letter <= 'z') letter += 'A' - 'a';
    previous = letter;
  }
  return canonical;
}

// Without brackets the colons of an IPv6 address would be read as the start of a port: "::1"
// becomes "[::1]".
std::string Bracketed(const std::string& host) { return host.find(':') == host.npos ? host : '[' + host + ']'; }

// libcurl's own host table does not apply to proxies.
Url ProxyUrl(std::string scheme, const std::string& host, uint16_t port, const system::NetworkSettings& settings) {
  const auto listed = settings.hosts.find(ToLower(host));
  return {.scheme = std::move(scheme), .host = listed == settings.hosts.end() ? host : listed->second, .port = port};
}

}  // namespace

// The first check that fails decides the error. Fail then sets ended_, by which the engine knows
// to report the request without adding it to the pool.
Transfer::Transfer(HttpRequest request, const HttpOptions& options, bool streamed)
    : request_(std::move(request)), options_(options), streamed_(streamed) {
  response_.url = request_.url;
  const auto url = Url::Parse(request_.url);
  const auto is_unsafe = [](const auto& header) { return BreaksLine(header.first) || BreaksLine(header.second); };
  if (!url) {
    Fail(kInvalidUrl, url.error());
  } else if (url->scheme != "http" && url->scheme != "https") {
    Fail(kInvalidUrl, "not an HTTP URL: its scheme is " + url->scheme);
  } else if (BreaksLine(request_.method) || std::ranges::any_of(request_.headers, is_unsafe)) {
    Fail(kFailed, "the method or a header holds a line break");
  } else {
    SetUpRequest();
    SetUpRoute();
    SetUpAnswer();
  }
}

// The list is released before the call, since appending returns the same head again for a list
// that is not empty, and resetting to a pointer still owned would free it.
void Transfer::Add(List& list, const std::string& item) { list.reset(curl_slist_append(list.release(), item.c_str())); }

void Transfer::SetUpRequest() {
  Set(CURLOPT_URL, request_.url.c_str());
  Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});

  const std::string& method = request_.method;
  const bool has_body = !request_.body.empty() || method == "POST" || method == "PUT";
  if (has_body) {
    // With an explicit size the body may hold zero bytes or be empty. libcurl does not copy the
    // body, so it must stay in request_ unchanged for as long as the handle may send.
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    Set(CURLOPT_POSTFIELDS, request_.body.data());
  }
  // POSTFIELDS has already made this a POST, and without it libcurl defaults to GET, so only other
  // methods are named: PUT becomes a POST with its name replaced, and so does a GET that has a
  // body.
  if (method == "HEAD") {
    Set(CURLOPT_NOBODY, 1L);
  } else if (method != (has_body ? "POST" : "GET")) {
    Set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  // To libcurl "Name;" is an empty header, and "Name:" one to leave out.
  for (const auto& [name, value] : request_.headers) Add(headers_, value.empty() ? name + ';' : name + ": " + value);
  // Otherwise libcurl may hold back a larger body until the server answers 100 Continue.
  Add(headers_, "Expect:");
  if (!options_.keep_alive) Add(headers_, "Connection: close");
  Set(CURLOPT_HTTPHEADER, headers_.get());
  Set(CURLOPT_FORBID_REUSE, long{!options_.keep_alive});
}

// With both proxies set, the connection goes to the SOCKS proxy, from there to the HTTP proxy and
// then to the server. With an HTTP proxy, the hosts table serves only to find the proxies
// themselves.
void Transfer::SetUpRoute() {
  const system::NetworkSettings settings = system::GetNetworkSettings();
  std::string socks;
  if (const auto& proxy = options_.socks5) {
    // The "h" leaves looking up the server's name to the proxy.
    Url url = ProxyUrl("socks5h", proxy->host, proxy->port, settings);
    // Encoded so that a ':' or '@' in them cannot be taken for a separator of the URL.
    url.user = PercentEncode(proxy->username);
    url.password = PercentEncode(proxy->password);
    socks = url.ToString();
  }

  // Empty texts also keep libcurl from taking proxies, and exceptions to them, from the environment.
  Set(CURLOPT_NOPROXY, "");
  if (settings.proxy_host.empty()) {
    Set(CURLOPT_PROXY, socks.c_str());
    // The empty ports mean any port, left as it is. An entry of "a.test" with "::1" gives
    // "a.test::[::1]:", which changes where to connect but not the name in the Host header or the
    // TLS check.
    for (const auto& [name, address] : settings.hosts) Add(hosts_, name + "::" + Bracketed(address) + ':');
    Set(CURLOPT_CONNECT_TO, hosts_.get());
  } else {
    // The temporary text may go after the call, as libcurl copies string options other than
    // POSTFIELDS.
    Set(CURLOPT_PROXY, ProxyUrl("http", settings.proxy_host, settings.proxy_port, settings).ToString().c_str());
    if (!socks.empty()) Set(CURLOPT_PRE_PROXY, socks.c_str());
  }
  if (!settings.ca_file.empty()) {
    Set(CURLOPT_CAINFO, settings.ca_file.c_str());
    Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  }

  Set(CURLOPT_PROTOCOLS_STR, kSchemes);
  Set(CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
  Set(CURLOPT_FOLLOWLOCATION, long{options_.follow_redirects});
  Set(CURLOPT_MAXREDIRS, kMaxRedirects);
  Set(CURLOPT_NOSIGNAL, 1L);
  // Else cancelling would wait for a name lookup that hangs.
  Set(CURLOPT_QUICK_EXIT, 1L);
}

void Transfer::SetUpAnswer() {
  const curl_write_callback on_header = [](char* data, size_t, size_t size, void* self) {
    static_cast<Transfer*>(self)->OnHeaderLine({data, size});
    return size;
  };
  // Returning fewer bytes than were given makes libcurl abort the transfer. The error that OnBody
  // has set by then stays, because the later Fail from End is ignored.
  const curl_write_callback on_body = [](char* data, size_t, size_t size, void* self) {
    return static_cast<Transfer*>(self)->OnBody({data, size}) ? size : 0;
  };
  Set(CURLOPT_HEADERFUNCTION, on_header);
  Set(CURLOPT_HEADERDATA, this);
  Set(CURLOPT_WRITEFUNCTION, on_body);
  Set(CURLOPT_WRITEDATA, this);
  // Otherwise a proxy's "200" to CONNECT would be taken for the final head of the answer.
  Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  Set(CURLOPT_ERRORBUFFER, error_text_);
}

void Transfer::OnHeaderLine(std::string_view line) {
  received_ += line.size();
  // Lines after the final head are trailers. They count as progress but leave the headers alone.
  if (head_is_final_) return;

  line = Trim(line);
  if (line.empty()) {
    OnHeadEnded();
  } else if (line.starts_with("HTTP/")) {
    const auto words = SplitWords(line);
    response_.status = words.size() > 1 ? ParseNumber<int>(words[1]).value_or(0) : 0;
    // The reason may have several words, so it runs from the third word to the end of the line:
    // "HTTP/1.1 404 Not Found" gives "Not Found".
    response_.reason = words.size() > 2 ? std::string(words[2].begin(), line.end()) : "";
    response_.headers.clear();
  } else if (const size_t colon = line.find(':'); colon != line.npos) {
    std::string& value = response_.headers[CanonicalName(line.substr(0, colon))];
    if (!value.empty()) value += ", ";
    value += Trim(line.substr(colon + 1));
  }
}

// A 301 with a Location is not final while redirects are followed, but a 304 without one is.
void Transfer::OnHeadEnded() {
  const int kind = response_.status / 100;
  const bool is_followed = kind == 3 && options_.follow_redirects && response_.headers.contains("Location");
  head_is_new_ = head_is_final_ = kind != 1 && !is_followed;
  NoteOrigin();
}

bool Transfer::OnBody(std::string_view bytes) {
  // Checked before appending, so the body never grows past the limit: with a limit of 10 and 8
  // bytes held, 2 more fit and 3 fail.
  if (!streamed_ && response_.body.size() + bytes.size() > options_.max_body_size) {
    Fail(kMessageTooBig, "the answer is longer than " + std::to_string(options_.max_body_size) + " bytes");
    return false;
  }
  received_ += bytes.size();
  response_.body += bytes;
  return true;
}

// What libcurl cannot tell leaves the old value, so a request refused at the start keeps the URL
// it was given.
void Transfer::NoteOrigin() {
  const char* url = nullptr;
  const char* address = nullptr;
  long port = 0;
  curl_easy_getinfo(handle(), CURLINFO_EFFECTIVE_URL, &url);
  curl_easy_getinfo(handle(), CURLINFO_PRIMARY_IP, &address);
  curl_easy_getinfo(handle(), CURLINFO_PRIMARY_PORT, &port);
  if (url && *url) response_.url = url;
  if (const auto parsed = IpAddress::Parse(address ? address : "")) {
    response_.remote_address = {*parsed, static_cast<uint16_t>(port)};
  }
}

// Compares the total of body bytes sent and bytes received with that of the last call. After a
// total of 300, a total of 350 gives true, and asking again at 350 gives false.
bool Transfer::TakeProgress() {
  curl_off_t sent = 0;
  curl_easy_getinfo(handle(), CURLINFO_SIZE_UPLOAD_T, &sent);
  return std::exchange(last_progress_, sent + received_) != sent + received_;
}

void Transfer::End(CURLcode code) {
  if (code != CURLE_OK) return Fail(ErrorOf(handle(), code), *error_text_ ? error_text_ : curl_easy_strerror(code));
  // libcurl takes a connection that ends in the middle of the head for an answer without a body.
  if (!head_is_final_) return Fail(kInvalidResponse, "the answer ends before its head does");
  ended_ = true;
}

// The first outcome stays, and later calls change nothing.
void Transfer::Fail(Error error, std::string text) {
  if (std::exchange(ended_, true)) return;
  response_.error = error;
  response_.error_text = std::move(text);
  NoteOrigin();
}

}  // namespace platform::net::http
