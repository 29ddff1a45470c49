/*
 * Fetches the configuration with an HTTP POST and decrypts the answer with a key derived for that
 * request. Start derives the key, fills the retry queue and calls DoRequest. The HTTP callback
 * reaches the wrapper, which moves the response to the runner and passes it to the request if that
 * still exists. OnRequestConfigResponse decodes the body, then either sends to the next queued URL
 * or hands the result to the client. Start, Stop and destruction belong on the runner, as the
 * request's methods take no lock of their own.
 */
#include "rtc/sdk/live/common/config/live_server_config_request.h"

#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>

#include "platform/base/encoding.h"
#include "platform/base/json.h"
#include "platform/task/clock.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/sdk/live/common/url_parser.h"

namespace mistra {

namespace {

constexpr int kMinTimeoutMs = 1000;
constexpr int kMaxTimeoutMs = 30000;
// Ten minutes from Start, retries included. After that a request without an answer no longer
// counts as running, so a new one can replace it.
constexpr int64_t kRequestLifetimeMs = 600 * 1000;
constexpr size_t kTagSize = 16;
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kDecompressLimit = 1000000000;
constexpr int kMaxJsonDepth = 200;
// Holds a whole URL with the address in place of the host, not the address alone.
constexpr char kPreServerIpKey[] = "com.live.serverconfig.pre.server.ip";
constexpr char kCipherSuite[] = "TLS_ECDH_ECDSA_WITH_AES_256_GCM_SHA384";
constexpr char kCurveName[] = "secp256r1";

using PKey = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using PKeyContext = std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)>;

// The unsigned char parameter matters: std::tolower is undefined for negative char values other
// than EOF.
std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// JSON of the wrong kind counts as missing.
const Json::Value* Member(const Json::Value& object, const char* key) {
  if (!object.isObject() || !object.isMember(key)) return nullptr;
  return &object[key];
}

std::optional<Json::Value> Parse(const std::string& text) {
  // Looser than LiveServerConfigParser: strictRoot demands an object or array at the top, but the
  // builder's other defaults stay.
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kMaxJsonDepth;
  builder["strictRoot"] = true;
  Json::Value value;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return std::nullopt;
  return value;
}

}  // namespace

// Orders names without regard to case, so a map that uses it finds ETag under etag.
bool LiveServerConfigRequest::CILess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

// A timeout outside 1000 to 30000 ms is moved to the nearer end: 5000 stays, 0 becomes 1000. The
// wrapper gets a raw pointer back to this object, which the destructor has to clear.
LiveServerConfigRequest::LiveServerConfigRequest(platform::task::RunnerPtr runner, Client* client, int timeout_ms)
    : runner_(std::move(runner)),
      client_(client),
      timeout_ms_(std::clamp(timeout_ms, kMinTimeoutMs, kMaxTimeoutMs)),
      wrapper_(std::make_shared<LiveServerConfigRequestWrapper>(this)) {}

// Forget makes late callbacks harmless: their lambda still keeps the wrapper alive, but the
// wrapper no longer leads to this object.
LiveServerConfigRequest::~LiveServerConfigRequest() {
  ResetHttpClient();
  wrapper_->Forget();
  client_ = nullptr;
  retry_queue_.clear();
}

bool LiveServerConfigRequest::IsRequesting() const {
  return requesting_ && platform::task::NowMs() - start_time_ms_ < kRequestLifetimeMs;
}

// Agrees on a key by ECDH between the server's key and a fresh P-256 pair. The 32-byte secret is
// hashed with SHA-384 to 48 bytes: bytes 0 to 31 become the AES-256 key, bytes 32 to 43 the GCM
// nonce, and the last 4 are not used. The holder of the server's private key can derive the same
// from the client public key sent in the header.
bool LiveServerConfigRequest::GenerateKey(const std::string& server_public_key) {
  const auto failed = [] {
    MISTRA_LOG(kInfo, "Generate key faild");
    return false;
  };
  const std::optional<platform::Bytes> der = platform::Base64Decode(server_public_key);
  if (!der || der->empty()) return failed();
  // d2i_PUBKEY advances the pointer it is given, so it works on a copy.
  const unsigned char* cursor = der->data();
  PKey server(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der->size())), EVP_PKEY_free);
  if (!server || EVP_PKEY_get_base_id(server.get()) != EVP_PKEY_EC) return failed();

  PKey own(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!own) {
    MISTRA_LOG(kError, "Failed to generate key");
    return failed();
  }
  PKeyContext derive(EVP_PKEY_CTX_new(own.get(), nullptr), EVP_PKEY_CTX_free);
  size_t secret_size = 0;
  // Setting the peer fails when the server key is on another curve. Deriving into a null buffer
  // only reports the secret's size.
  if (!derive || EVP_PKEY_derive_init(derive.get()) != 1 || EVP_PKEY_derive_set_peer(derive.get(), server.get()) != 1 ||
      EVP_PKEY_derive(derive.get(), nullptr, &secret_size) != 1 || secret_size != kKeySize) {
    MISTRA_LOG(kError, "ECDH_compute_key failed");
    return failed();
  }
  std::vector<uint8_t> secret(secret_size);
  if (EVP_PKEY_derive(derive.get(), secret.data(), &secret_size) != 1) {
    MISTRA_LOG(kError, "ECDH_compute_key failed");
    return failed();
  }
  unsigned char* encoded = nullptr;
  // With a null target OpenSSL allocates the buffer, which has to be released with OPENSSL_free.
  const int encoded_size = i2d_PUBKEY(own.get(), &encoded);
  if (encoded_size <= 0) return failed();
  client_public_key_ = platform::Base64Encode({encoded, static_cast<size_t>(encoded_size)});
  OPENSSL_free(encoded);

  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  if (EVP_Digest(secret.data(), secret.size(), digest, &digest_size, EVP_sha384(), nullptr) != 1 ||
      digest_size < kKeySize + kNonceSize) {
    return failed();
  }
  content_key_.assign(digest, digest + kKeySize);
  nonce_.assign(digest + kKeySize, digest + kKeySize + kNonceSize);
  // Freeing memory does not clear it, so the secret and digest are overwritten; content_key_ and
  // nonce_ keep the parts that ConfigFromBody needs.
  OPENSSL_cleanse(secret.data(), secret.size());
  OPENSSL_cleanse(digest, sizeof digest);
  return true;
}

bool LiveServerConfigRequest::SetupHttpClient() {
  HttpClient::Config config = HttpClient::Config::WithSocks5Proxy();
  config.timeout_ms = timeout_ms_;
  http_client_ = HttpClientFactory::Create(config);
  if (!http_client_) {
    MISTRA_LOG(kError, "server config request failed, create http client failed");
    return false;
  }
  return true;
}

void LiveServerConfigRequest::ResetHttpClient() {
  if (http_client_) http_client_->CancelAll();
  http_client_.reset();
}

// A false return means that nothing was sent and the client gets no call for it.
bool LiveServerConfigRequest::Start(const std::string& url, const std::string& server_public_key,
                                    const std::string& server_public_key_md5,
                                    const std::map<std::string, std::string>& extra_headers,
                                    const CopyOnWriteBuffer& body, AcceptEncoding accept_encoding,
                                    const std::optional<std::vector<std::string>>& alternate_urls) {
  if (url.empty() || server_public_key.empty() || body.empty()) {
    MISTRA_LOG(kError, "server config request failed, invalid url, key or body.");
    return false;
  }
  if (accept_encoding != kNone && accept_encoding != kGzip) {
    MISTRA_LOG(kError, "server config request failed, invalid accept encoding.");
    return false;
  }
  if (requesting_) {
    // A live request wins: the new arguments are ignored, so a caller that wants to replace it
    // calls Stop first. Returning before GenerateKey also matters, since a new key would make the
    // awaited answer impossible to decrypt.
    if (IsRequesting()) return true;
    ResetHttpClient();
    requesting_ = false;
  }
  if (!GenerateKey(server_public_key)) return false;
  if (!http_client_ && !SetupHttpClient()) return false;

  requesting_ = true;
  start_time_ms_ = platform::task::NowMs();
  url_ = url;
  alternate_urls_ = alternate_urls;
  body_ = body;
  extra_headers_ = extra_headers;
  server_public_key_ = server_public_key;
  server_public_key_md5_ = server_public_key_md5;
  accept_encoding_ = accept_encoding;

  // The retry order is the alternates as given, then the URL saved by the last success. With two
  // alternates and a saved URL, at most four sends are made in all.
  retry_queue_.clear();
  if (alternate_urls) retry_queue_.insert(retry_queue_.end(), alternate_urls->begin(), alternate_urls->end());
  if (auto stored = GetPreServerIP()) retry_queue_.push_back(std::move(*stored));
  DoRequest(url);
  return true;
}

// The retry queue stays as it is, but DoRequest sends nothing once requesting_ is false.
void LiveServerConfigRequest::Stop() {
  ResetHttpClient();
  requesting_ = false;
}

// Retries come through here with the same body and keys, so only the URL differs.
void LiveServerConfigRequest::DoRequest(const std::string& url) {
  if (!http_client_ || !requesting_) {
    requesting_ = false;
    return;
  }
  HttpClient::Request request{.url = url, .method = "POST", .body = body_};
  request.headers["X-Cloud-Client-Public-Key"] = client_public_key_;
  request.headers["X-Cloud-Server-Public-Key-MD5"] = server_public_key_md5_;
  request.headers["X-Cloud-Cipher-Suite"] = kCipherSuite;
  request.headers["X-Cloud-Curve-Name"] = kCurveName;
  if (accept_encoding_ == kGzip) request.headers["X-Cloud-Accept-Encoding"] = "gzip";
  // emplace does not replace an existing entry, so extra headers cannot override the ones set
  // above.
  for (const auto& [name, value] : extra_headers_) request.headers.emplace(name, value);
  // The lambda shares ownership of the wrapper and does not hold this object, which may be gone
  // when the answer comes.
  http_client_->Send(std::move(request), [wrapper = wrapper_](HttpClient::State state, const HttpClient::Request& sent,
                                                              HttpClient::Response response) {
    wrapper->OnRequestConfigResponse(state, sent, std::move(response));
  });
}

// Undoes the layers in order: decrypt, unzip if the header says so, then read the configuration
// out of the JSON envelope. error is written only on failure.
std::optional<std::string> LiveServerConfigRequest::ConfigFromBody(const HttpClient::Response& response,
                                                                   std::string& error) const {
  const CopyOnWriteBuffer& body = response.body;
  // The last 16 bytes are the GCM tag. A 100-byte body is 84 bytes of ciphertext and a tag at
  // offset 84; 16 bytes or fewer leave no ciphertext.
  if (body.size() <= kTagSize) {
    error = "Request config failed, receive invalid body";
    return std::nullopt;
  }
  std::vector<uint8_t> plain;
  const ByteSpan cipher(body.data(), body.size() - kTagSize);
  const ByteSpan tag(body.data() + body.size() - kTagSize, kTagSize);
  if (!DecryptData(cipher, content_key_, nonce_, tag, &plain)) {
    error = "Request config failed, decrypt failed";
    return std::nullopt;
  }
  Headers headers(response.headers.begin(), response.headers.end());
  std::string envelope;
  if (const auto encoding = headers.find("X-Cloud-Content-Encoding"); encoding == headers.end()) {
    envelope.assign(plain.begin(), plain.end());
  } else if (Lower(encoding->second) == "gzip") {
    if (!GzipDecompressor(kDecompressLimit).decompress(envelope, plain.data(), plain.size())) {
      error = "Request config failed, gzip decompress failed";
      return std::nullopt;
    }
  } else {
    error = "Request config failed, unsupport content encoding: " + Lower(encoding->second);
    return std::nullopt;
  }

  std::optional<int64_t> ret_code;
  if (!envelope.empty()) {
    if (const std::optional<Json::Value> root = Parse(envelope)) {
      // A missing ret_code leaves the optional empty, which does not equal 0, so the walk stops
      // there as it does for an error code.
      if (const Json::Value* code = Member(*root, "ret_code"); code && code->isInt64()) ret_code = code->asInt64();
      const Json::Value* items = ret_code == 0 ? Member(*root, "items") : nullptr;
      const Json::Value* first = items && items->isArray() && !items->empty() ? &(*items)[0] : nullptr;
      const Json::Value* flags = first ? Member(*first, "featureFlags") : nullptr;
      const Json::Value* data = flags ? Member(*flags, "FeatureData") : nullptr;
      if (data && data->isString()) {
        // FeatureData is a string that itself holds JSON, hence the second Parse. Its Value member
        // is the configuration text, which the client parses.
        if (const std::optional<Json::Value> feature = Parse(data->asString())) {
          const Json::Value* value = Member(*feature, "Value");
          if (value && value->isString() && !value->asString().empty()) return value->asString();
        }
      }
    }
  }
  // With ret_code 0, a missing or empty part further down is reported as invalid JSON.
  error = ret_code && *ret_code != 0 ? "Request config failed, server return error: " + std::to_string(*ret_code)
                                     : "Request config failed, receive invalid json";
  return std::nullopt;
}

// A bad status or a body that cannot be decoded moves on to the next URL. A network failure or a
// 304 ends the request at once with no config, leaving the queue unused.
void LiveServerConfigRequest::OnRequestConfigResponse(HttpClient::State state, const HttpClient::Request& request,
                                                      std::unique_ptr<HttpClient::Response> response) {
  if (!client_ || !runner_) return;
  std::optional<std::string> config;
  bool retry = false;
  if (state == HttpClient::State::kFailed || !response) {
    MISTRA_LOG(kError, "Request config failed with network state: {}", static_cast<int>(state));
  } else if (response->status_code == HttpClient::kNotModified) {
    MISTRA_LOG(kInfo, "Request config does not modified.");
  } else if (response->status_code != HttpClient::kOk) {
    MISTRA_LOG(kError, "Request config failed with status_code: {}, response_msg: {}", response->status_code,
               response->response_msg);
    retry = true;
  } else {
    std::string error;
    config = ConfigFromBody(*response, error);
    if (config) {
      // Saved only after the body has decoded, so the stored URL points at an address that gave a
      // usable answer.
      SaveServerIP(request.url, response->remote_address.address);
      MISTRA_LOG(kInfo, "Request config success");
    } else {
      MISTRA_LOG(kError, "{}", error);
      retry = true;
    }
  }
  if (retry && !retry_queue_.empty()) {
    MISTRA_LOG(kError, "Request config file failed with url: {} retry...{}", request.url, retry_queue_.size());
    // Copied before pop_front, which destroys the element. requesting_ stays true across retries.
    const std::string next = retry_queue_.front();
    retry_queue_.pop_front();
    DoRequest(next);
    return;
  }
  Client* client = client_;
  // Cleared before the callback, so the client already sees the request as finished.
  requesting_ = false;
  client->OnResponse(std::move(config), std::move(response));
}

// Decrypts AES-256-GCM. plain is cleared first and filled only after the tag has been checked, so
// it is empty when decryption fails.
bool LiveServerConfigRequest::DecryptData(ByteSpan cipher, ByteSpan key, ByteSpan nonce, ByteSpan tag,
                                          std::vector<uint8_t>* plain) {
  if (!plain) return false;
  plain->clear();
  if (cipher.empty() || key.size() != kKeySize || nonce.size() != kNonceSize || tag.size() != kTagSize) return false;
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::vector<uint8_t> out(cipher.size() + kTagSize);
  int written = 0, final_written = 0;
  std::vector<uint8_t> tag_copy(tag.begin(), tag.end());
  // The order matters to OpenSSL: choose the cipher, set the IV length, then give key and nonce.
  // The tag must be set before EVP_DecryptFinal_ex, the call that fails when data or tag was
  // altered. GCM adds no padding, so both sizes must agree.
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data()) != 1 ||
      EVP_DecryptUpdate(context.get(), out.data(), &written, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag_copy.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), out.data() + written, &final_written) != 1 ||
      static_cast<size_t>(written + final_written) != cipher.size()) {
    return false;
  }
  out.resize(cipher.size());
  *plain = std::move(out);
  return true;
}

// The counterpart of DecryptData with the same size rules; tag_length can only be 16. Given both
// output pointers, a failure leaves both outputs empty.
bool LiveServerConfigRequest::EncryptData(ByteSpan plain, ByteSpan key, ByteSpan nonce, std::vector<uint8_t>* tag,
                                          size_t tag_length, std::vector<uint8_t>* cipher) {
  if (!tag || !cipher) return false;
  tag->clear();
  cipher->clear();
  if (plain.empty() || key.size() != kKeySize || nonce.size() != kNonceSize || tag_length != kTagSize) return false;
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::vector<uint8_t> out(plain.size() + kTagSize);
  int written = 0, final_written = 0;
  std::vector<uint8_t> tag_out(kTagSize);
  // The tag can be read only after EVP_EncryptFinal_ex, when it covers all the data.
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data()) != 1 ||
      EVP_EncryptUpdate(context.get(), out.data(), &written, plain.data(), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), out.data() + written, &final_written) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag_out.data()) != 1 ||
      static_cast<size_t>(written + final_written) != plain.size()) {
    return false;
  }
  out.resize(plain.size());
  *cipher = std::move(out);
  *tag = std::move(tag_out);
  return true;
}

std::optional<std::string> LiveServerConfigRequest::GetPreServerIP() {
  const auto storage = PersistStorageFactory::GetGlobalStorage();
  return storage ? storage->GetString(kPreServerIpKey) : std::nullopt;
}

// Builds the URL for a later retry by putting the address that answered in place of the host. An
// IPv6 address needs brackets to stand in a URL.
void LiveServerConfigRequest::SaveServerIP(const std::string& url, const platform::net::IpAddress& address) {
  if (url.empty() || address.empty()) return;
  const std::string host = live::URLParser().Parse(url).host;
  if (host.empty()) return;
  const std::string text = address.is_v6() ? "[" + address.ToString() + "]" : address.ToString();
  std::string replaced = url;
  // The search goes on after the inserted text, so an address that contains the host string is not
  // replaced again without end.
  for (size_t at = replaced.find(host); at != std::string::npos; at = replaced.find(host, at + text.size())) {
    replaced.replace(at, host.size(), text);
  }
  if (replaced.find(text) == std::string::npos) return;
  if (const auto storage = PersistStorageFactory::GetGlobalStorage()) {
    storage->Put(kPreServerIpKey, replaced);
    storage->Commit();
  }
}

LiveServerConfigRequestWrapper::~LiveServerConfigRequestWrapper() { Forget(); }

void LiveServerConfigRequestWrapper::Forget() {
  std::lock_guard lock(mutex_);
  request_ = nullptr;
}

// Moves the work from whichever thread delivers the callback to the runner. The posted task holds
// the wrapper through self, so the wrapper outlives a request destroyed in between.
void LiveServerConfigRequestWrapper::OnRequestConfigResponse(HttpClient::State state,
                                                             const HttpClient::Request& request,
                                                             HttpClient::Response response) {
  std::lock_guard lock(mutex_);
  if (!request_ || !request_->runner_) return;
  request_->runner_->Post([self = shared_from_this(), state, request,
                           response = std::make_unique<HttpClient::Response>(std::move(response))]() mutable {
    self->HandleRequestConfigResponseInTaskRunner(state, request, std::move(response));
  });
}

void LiveServerConfigRequestWrapper::HandleRequestConfigResponseInTaskRunner(
    HttpClient::State state, const HttpClient::Request& request, std::unique_ptr<HttpClient::Response> response) {
  // request_ is tested again because Forget may have run since the post. Holding the mutex through
  // the call makes a Forget on another thread wait, so the request is not destroyed meanwhile.
  std::lock_guard lock(mutex_);
  if (request_) request_->OnRequestConfigResponse(state, request, std::move(response));
}

// Inflates in steps of twice the input length. 1000 bytes that inflate to 2500 take two rounds:
// the first fills 2000, the second grows out to 4000, writes 500 and cuts the unused 1500. On
// false, out may hold partial data.
bool GzipDecompressor::decompress(std::string& out, const uint8_t* bytes, size_t length) const {
  if (!bytes || length == 0) return false;
  z_stream stream{};
  // 15 is the largest window, and adding 32 makes zlib detect a gzip or zlib header by itself.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) {
    MISTRA_LOG(kError, "inflate init failed");
    return false;
  }
  // Ensures that the first step of 2 * length fits in the limit. With a limit of 1000000000, the
  // input may be at most 500000000 bytes.
  if (limit_ < length || limit_ / 2 < length) {
    inflateEnd(&stream);
    MISTRA_LOG(kError, "size may use more memory than intended when decompressing");
    return false;
  }
  const size_t step = 2 * length;
  stream.next_in = const_cast<Bytef*>(bytes);
  stream.avail_in = static_cast<uInt>(length);
  out.clear();
  for (;;) {
    const size_t before = out.size();
    out.resize(before + step);
    // resize may move the buffer, so the output pointer is set anew each round; inflate advances
    // next_in itself.
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    stream.avail_out = static_cast<uInt>(step);
    const int result = inflate(&stream, Z_FINISH);
    // Z_BUF_ERROR is no failure here: with Z_FINISH, inflate returns it when the output space runs
    // out before the data ends.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      if (stream.msg) MISTRA_LOG(kError, "{}", stream.msg);
      inflateEnd(&stream);
      return false;
    }
    if (stream.avail_out > 0) {
      out.resize(out.size() - stream.avail_out);
      const bool ended = result == Z_STREAM_END;
      inflateEnd(&stream);
      // Cut input is no success: the data must end.
      return ended;
    }
    // Tested before the next step is added, so out does not grow past limit_.
    if (out.size() + step > limit_) {
      inflateEnd(&stream);
      MISTRA_LOG(kError, "size of output string will use more memory then intended when decompressing");
      return false;
    }
  }
}

}  // namespace mistra
