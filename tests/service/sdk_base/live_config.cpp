/*
 * Serves one configuration text over HTTP, enciphered for each client by a key agreement. The
 * constructor makes the P-256 key, puts what a client needs into the settings and registers the
 * route. Serve checks the request, derives a secret from the client's public key and its own,
 * wraps the text in JSON, compresses it if asked to, and enciphers it. Publish changes the text
 * and the version from which the entity tag is made, and that tag decides between a 304 and a full
 * answer.
 */
#include "tests/service/sdk_base/live_config.h"

#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <zlib.h>

#include "platform/base/encoding.h"
#include "platform/base/json.h"

namespace service {

namespace {

constexpr char kHost[] = "liveconfig.quillon.test";
constexpr char kPath[] = "/tavrinapi.configs/getdatas";

std::string Der(EVP_PKEY* key) {
  // A null pointer makes i2d_PUBKEY allocate the buffer, which is ours to free once it is copied.
  unsigned char* der = nullptr;
  const int size = i2d_PUBKEY(key, &der);
  std::string bytes(reinterpret_cast<char*>(der), size);
  OPENSSL_free(der);
  return bytes;
}

std::string Digest(const EVP_MD* md, const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, md, nullptr);
  return std::string(reinterpret_cast<char*>(digest), size);
}

std::string Base64(const std::string& bytes) {
  return platform::Base64Encode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

std::string Gzip(const std::string& text) {
  z_stream stream{};
  // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The buffer has room for the worst case, so that a single deflate call with Z_FINISH writes the
  // whole stream. The resize below cuts it to what was written.
  std::string out(deflateBound(&stream, text.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The shared secret of the client's key and ours, as the client derives it.
std::optional<std::string> Secret(EVP_PKEY* own, const std::string& client_key_base64) {
  const auto der = platform::Base64Decode(client_key_base64);
  if (!der) return std::nullopt;
  const unsigned char* cursor = der->data();
  // This is null if the bytes are no public key; the condition below tests that before it uses the
  // pointer.
  const std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> peer(
      d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der->size())), EVP_PKEY_free);
  const std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> context(EVP_PKEY_CTX_new(own, nullptr),
                                                                       EVP_PKEY_CTX_free);
  // The shared secret is the x coordinate of a P-256 point, 32 bytes.
  size_t size = 32;
  std::string secret(size, '\0');
  if (!peer || !context || EVP_PKEY_derive_init(context.get()) != 1 ||
      EVP_PKEY_derive_set_peer(context.get(), peer.get()) != 1 ||
      EVP_PKEY_derive(context.get(), reinterpret_cast<unsigned char*>(secret.data()), &size) != 1) {
    return std::nullopt;
  }
  return secret;
}

// AES-256-GCM with the 16-byte tag after the text. GCM adds no padding, so 100 bytes of text
// become 116. The key must have 32 bytes, as OpenSSL reads that many whatever the string holds.
std::string Encipher(const std::string& plain, const std::string& key, const std::string& nonce) {
  const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string out(plain.size() + 16, '\0');
  int written = 0, last = 0;
  EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
  // The nonce's length must be set after the cipher is chosen and before the nonce is given, hence
  // the two init calls.
  EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr);
  EVP_EncryptInit_ex(context.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                     reinterpret_cast<const unsigned char*>(nonce.data()));
  EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last);
  EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, out.data() + plain.size());
  return out;
}

}  // namespace

LiveConfig::LiveConfig(LocalService& service) : service_(service), key_(EVP_EC_gen("P-256"), EVP_PKEY_free) {
  public_key_ = Base64(Der(key_.get()));
  Json::Value settings;
  settings["url"] = std::string("https://") + kHost + kPath;
  settings["app_id"] = kAppId;
  settings["public_key"] = public_key_;
  service.SetSetting("sdk_live_config", settings);
  // The handler holds this object's address, so the object must outlive the requests that can
  // reach the route.
  service.http().Route(kHost, kPath, [this](const Request& request) { return Serve(request); });
}

void LiveConfig::Publish(const std::string& text) {
  const auto lock = service_.Lock();
  text_ = text;
  // The version goes up even if the text is the same, so a client that holds the earlier tag gets
  // a full answer again.
  ++version_;
}

void LiveConfig::TamperWithAnswers(bool tamper) {
  const auto lock = service_.Lock();
  tamper_ = tamper;
}

Response LiveConfig::Serve(const Request& request) {
  // What a server checks: the method, its own key by its digest, the curve and suite, and the project.
  if (request.method != "POST") return Response::Status(405);
  const std::string md5 = Base64(Digest(EVP_md5(), Der(key_.get())));
  if (request.Header("x-cloud-server-public-key-md5") != md5 || request.Header("x-cloud-curve-name") != "secp256r1" ||
      request.Header("x-cloud-cipher-suite") != "TLS_ECDH_ECDSA_WITH_AES_256_GCM_SHA384") {
    return Response::Status(400);
  }
  const auto body = platform::ParseJsonObject(request.body);
  if (!body || platform::JsonString(*body, "app_id") != kAppId || platform::JsonString(*body, "group") != "mistrasdk") {
    return Response::Status(403);
  }
  // The quotation marks belong to the tag: version 3 gives "v3" with them, and the client must
  // send them back.
  const std::string etag = "\"v" + std::to_string(version_) + "\"";
  // This comes before the key agreement, so an unchanged configuration costs no cipher work and
  // doesn't add to the answer count.
  if (request.Header("if-none-match") == etag) return Response::Status(304);
  const std::optional<std::string> secret = Secret(key_.get(), request.Header("x-cloud-client-public-key"));
  if (!secret) return Response::Status(400);
  const std::string hash = Digest(EVP_sha384(), *secret);

  Json::Value feature;
  feature["Value"] = text_;
  Json::Value envelope;
  envelope["ret_code"] = 0;
  // The feature is written to a string inside the envelope, so the client has to parse JSON twice
  // to reach the text.
  envelope["items"][0]["featureFlags"]["FeatureData"] = platform::WriteJson(feature);
  const bool gzip = request.Header("x-cloud-accept-encoding") == "gzip";
  // Compression has to come before the cipher, since ciphertext hardly shrinks.
  const std::string plain = gzip ? Gzip(platform::WriteJson(envelope)) : platform::WriteJson(envelope);
  // SHA-384 gives 48 bytes: the first 32 are the key, the next 12 the nonce, and the last 4 are
  // not used.
  std::string answer = Encipher(plain, hash.substr(0, 32), hash.substr(32, 12));
  // One flipped bit is enough to make the client's tag check fail, while the length and the
  // headers stay as they were.
  if (tamper_) answer[answer.size() / 2] ^= 0x01;
  ++answers_;
  Response response = Response::Content("application/octet-stream", answer);
  response.headers.emplace_back("ETag", etag);
  if (gzip) response.headers.emplace_back("X-Cloud-Content-Encoding", "gzip");
  return response;
}

}  // namespace service
