/*
 * Serves tuning values from memory and refreshes them from a remote service in the background. A
 * getter goes through Lookup, which locks the singleton and calls Get; Get loads a configuration
 * on first use, posts a request when one is due, and returns the values held now without waiting
 * for the answer. Requests and responses run on one sequenced runner, where OnResponse swaps in
 * the new parser, refills values_, writes the text to disk and sets the next update time.
 * Initialize must come first: before it, and after Terminate, getters return nothing.
 */
#include "rtc/sdk/live/common/config/live_server_config.h"

#include <json/json.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/base/digest.h"
#include "platform/base/encoding.h"
#include "platform/base/json.h"
#include "platform/system/folders.h"
#include "platform/system/settings.h"
#include "platform/task/clock.h"
#include "platform/task/event.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/mistra_base/thread_pool.h"
#include "rtc/sdk/live/common/config/live_server_config_parser.h"
#include "rtc/sdk/live/common/config/live_server_config_request.h"

namespace mistra {

namespace {

namespace fs = std::filesystem;
namespace task = platform::task;

constexpr char kLiveServerGroup[] = "mistrasdk";
constexpr char kRequestPath[] = "/tavrinapi.configs/getdatas";
// Persistent storage holds only the file's name under this key; the directory comes from
// ConfigDirectory.
constexpr char kFileNameKey[] = "com.vudadazi.serverconfig.filename";
constexpr int kRequestTimeoutMs = 5000;
constexpr uint32_t kDefaultUpdateMinutes = 60;
constexpr uint32_t kNeverAgain = 2147483647;
// 10 MiB, the most ReadLocalConfig reads. A longer file is cut there, so its MD5 no longer matches
// its name and the default is used.
constexpr size_t kMaxConfigFile = 10485760;
constexpr size_t kMd5HexDigits = 32;

// The type selects the parser lookup that fills the key's Value, and so which getter finds a value
// for the key.
struct KeyInfo {
  const char* name;
  enum Type { kUint32, kBool, kList, kDouble } type;
};
// In TopLevelKey order.
constexpr std::array<KeyInfo, 12> kKeys = {{
    {"basic.update_frequency", KeyInfo::kUint32},
    {"datareport.enable", KeyInfo::kBool},
    {"datareport.dns.whitelist", KeyInfo::kList},
    {"varda.audio.jitterbuffer.normal_accelerate_factor", KeyInfo::kDouble},
    {"varda.audio.jitterbuffer.fast_accelerate_factor", KeyInfo::kDouble},
    {"varda.audio.jitterbuffer.min_cache_time", KeyInfo::kUint32},
    {"varda.audio.jitterbuffer.force_update_cache_time", KeyInfo::kBool},
    {"varda.audio.jitterbuffer.max_cache_time", KeyInfo::kUint32},
    {"varda.audio.jitterbuffer.block_threshold", KeyInfo::kUint32},
    {"skarn.audio.jitterbuffer.min_cache_time", KeyInfo::kUint32},
    {"skarn.audio.jitterbuffer.max_cache_time", KeyInfo::kUint32},
    {"skarn.audio.jitterbuffer.block_threshold", KeyInfo::kUint32},
}};

// The deployment's configuration service: "sdk_live_config" in the deployment settings.
struct InitParams {
  std::string app_id;
  std::string group = kLiveServerGroup;
  std::string request_url;
  std::string server_public_key;
  std::vector<std::string> alternate_urls;
};

// Only the alternate URL depends on env: under kGdpr it is left out, so a failed request is not
// repeated there.
InitParams DeployedInitParams(EnvironmentConfig::EnvType env) {
  const Json::Value settings = platform::system::SettingJson("sdk_live_config");
  InitParams params;
  params.app_id = platform::JsonString(settings, "app_id", "00000000-0000-0000-0000-000000000000");
  params.request_url =
      platform::JsonString(settings, "url", std::string("https://liveconfig.quillon.test") + kRequestPath);
  params.server_public_key = platform::JsonString(settings, "public_key");
  if (env != EnvironmentConfig::EnvType::kGdpr) {
    const std::string alternate = platform::JsonString(settings, "alternate_url");
    if (!alternate.empty()) params.alternate_urls.push_back(alternate);
  }
  return params;
}

// The built-in configuration, with the deployment's own host words.
std::string DefaultConfig() {
  // The dotted names are flat member names, not nested objects, because the parser looks up the
  // whole key as one member.
  Json::Value config;
  config["basic.update_frequency"] = kDefaultUpdateMinutes;
  config["datareport.enable"] = true;
  Json::Value whitelist(Json::arrayValue);
  for (const std::string& word : platform::system::SettingStrings("sdk_live_config_whitelist", {"quillon"})) {
    whitelist.append(word);
  }
  config["datareport.dns.whitelist"] = whitelist;
  config["varda.audio.jitterbuffer.normal_accelerate_factor"] = 1.02;
  config["varda.audio.jitterbuffer.fast_accelerate_factor"] = 1.1;
  config["varda.audio.jitterbuffer.force_update_cache_time"] = false;
  config["varda.audio.jitterbuffer.min_cache_time"] = 1000;
  config["varda.audio.jitterbuffer.max_cache_time"] = 5000;
  config["varda.audio.jitterbuffer.block_threshold"] = 800;
  config["skarn.audio.jitterbuffer.min_cache_time"] = 500;
  config["skarn.audio.jitterbuffer.max_cache_time"] = 1500;
  config["skarn.audio.jitterbuffer.block_threshold"] = 800;
  // Returned as text so that the default passes through the same parser as a delivered
  // configuration.
  return platform::WriteJson(config);
}

// A failure to create the directory is not reported here; it shows later, when the file cannot be
// written or is not found.
fs::path ConfigDirectory() {
  const fs::path directory = platform::system::ConfigFolder() / "com.quillon.cloud.mistra" / "config";
  std::error_code error;
  fs::create_directories(directory, error);
  return directory;
}

// Accepts exactly 32 lowercase hex digits. Such a name holds no separator or dot, so joining it to
// ConfigDirectory cannot lead to another directory.
bool IsMd5Name(const std::string& name) {
  return name.size() == kMd5HexDigits &&
         std::ranges::all_of(name, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string Md5Hex(const std::string& text) {
  return platform::Md5Hex({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

class LiveServerConfigImpl final : public LiveServerConfigRequest::Client {
 public:
  // At most one member is set, the one for the key's type in kKeys. All stay empty when the key is
  // missing or has the wrong JSON type.
  struct Value {
    std::optional<uint32_t> uint32;
    std::optional<bool> boolean;
    std::optional<double> number;
    std::optional<std::vector<std::string>> list;
  };

  static LiveServerConfigImpl& GetImpl() {
    static auto* const impl = new LiveServerConfigImpl();  // Read by audio threads until the process ends.
    return *impl;
  }

  // Creates the runner and posts the creation of the request object, but asks the service for
  // nothing; that is left to Update and the getters. A second call before Terminate changes
  // nothing, even with another env.
  void Initialize(EnvironmentConfig::EnvType env) {
    const InitParams params = DeployedInitParams(env);
    std::lock_guard lock(mutex_);
    if (initialised_) {
      MISTRA_LOG(kInfo, "Already Initialized.");
      return;
    }
    runner_ = SdkThreadPool::CreateSequencedTaskRunner("live_server_config");
    if (!runner_) {
      MISTRA_LOG(kError, "Initialize failed. can not CreateSequencedTaskRunner");
      return;
    }
    // The task blocks on mutex_, held here, so it runs with params_ and initialised_ already set
    // although it is posted first.
    runner_->Post([this] { DoInitRequest(); });
    params_ = params;
    initialised_ = true;
    CalculateServerPublicKeyMd5();
    MISTRA_LOG(kInfo, "Initialize");
  }

  // Equal parameters lead to a request only when one is due and none is running. Changed
  // parameters replace a request in flight.
  void Update(const LiveServerConfig::UpdateParams& params) {
    std::lock_guard lock(mutex_);
    if (!initialised_ || !runner_) return;
    bool force = false;
    if (params == update_params_) {
      if (!NeedUpdate() || (request_ && request_->IsRequesting())) return;
    } else {
      update_params_ = params;
      // Last-Modified and ETag belong to the answer for the old parameters. Sent with the new
      // ones, they could bring a 304 and leave the old configuration in place.
      next_update_.reset();
      last_modified_.reset();
      entity_tag_.reset();
      force = true;
    }
    runner_->Post([this, force] { DoStartRequest(force); });
  }

  // Takes the request and runner out under the lock, then waits for the runner without it. Tasks
  // already queued take mutex_ themselves, so waiting with the lock held would deadlock. They find
  // runner_ or request_ empty and return.
  void Terminate() {
    std::unique_ptr<LiveServerConfigRequest> request;
    task::RunnerPtr runner;
    {
      std::lock_guard lock(mutex_);
      if (!initialised_ || !runner_) return;
      next_update_.reset();
      last_modified_.reset();
      entity_tag_.reset();
      parser_.reset();
      update_params_ = {};
      request = std::move(request_);
      runner = std::move(runner_);
    }
    // The request belongs to the runner, which destroys it; a runner that has stopped drops it with the task.
    runner->PostAndWait([request = std::move(request)]() mutable {
      if (request) request->Stop();
      request.reset();
    });
    // initialised_ stays true until the wait is over, so an Initialize in the meantime returns
    // early instead of starting a second runner beside the old one.
    std::lock_guard lock(mutex_);
    initialised_ = false;
    MISTRA_LOG(kInfo, "Terminate");
  }

  // The name goes into the next request body; setting it neither starts a request nor makes one
  // due.
  void SetEnvName(const std::string& name) {
    std::lock_guard lock(mutex_);
    env_name_ = name;
  }

  // Under the lock of the getter.
  std::optional<Value> Get(LiveServerConfig::TopLevelKey key) {
    if (!initialised_ || !runner_ || key < 0 || key >= static_cast<int>(kKeys.size())) return std::nullopt;
    // Several getters may post before the first task runs; DoStartRequest drops the surplus while
    // a request is in flight.
    if (NeedUpdate() && (!request_ || !request_->IsRequesting())) {
      runner_->Post([this] { DoStartRequest(false); });
    }
    LoadConfigIfNeeded();
    if (!parser_) return std::nullopt;
    return values_[key];
  }

  // Public because Lookup holds it across Get and the copying of the value.
  std::mutex mutex_;

 private:
  // With no parser yet, this fills values_ from the built-in default. It needs no lock, since a
  // function-local static is constructed once before other threads can use it.
  LiveServerConfigImpl() { AnalyseAndGetConfig(); }

  void DoInitRequest() {
    std::lock_guard lock(mutex_);
    if (runner_) request_ = std::make_unique<LiveServerConfigRequest>(runner_, this, kRequestTimeoutMs);
  }

  // Hashes the decoded key bytes, not the Base64 text. If the key cannot be decoded, the result
  // stays empty and Initialize still completes.
  void CalculateServerPublicKeyMd5() {
    server_public_key_md5_.clear();
    const auto der = platform::Base64Decode(params_.server_public_key);
    if (!der || der->empty()) {
      MISTRA_LOG(kError, "Calculate server public key MD5 failed");
      return;
    }
    const auto digest = platform::Md5(*der);
    server_public_key_md5_ = platform::Base64Encode(digest);
  }

  // An unset next_update_ counts as due, so the first getter asks at once. With one of the four
  // required parameters empty, nothing is due.
  bool NeedUpdate() const {
    if (params_.app_id.empty() || params_.group.empty() || params_.request_url.empty() ||
        params_.server_public_key.empty()) {
      return false;
    }
    return !next_update_ || *next_update_ < task::Now();
  }

  std::optional<std::string> MakeRequestBody() const {
    Json::Value body;
    body["app_id"] = params_.app_id;
    body["group"] = params_.group;
    if (!env_name_.empty()) body["env_name"] = env_name_;
    Json::Value ids;
    ids["feature_flags_pull_mode"] = "result";
    ids["terminal_type"] = "linux";
    ids["device_model"] = SystemInfo::GetPlatformInfo();
    ids["device_manufacture"] = "";
    ids["os_version"] = SystemInfo::GetSystemOSVersion();
    ids["sdk_version"] = GetSDKVersion();
    // An id that was not given is left out of the body, not sent as an empty string.
    if (update_params_.live_appid) ids["live_appid"] = *update_params_.live_appid;
    if (update_params_.userid) ids["userid"] = *update_params_.userid;
    body["client_ids"] = ids;
    return platform::WriteJson(body);
  }

  // Reads the parameters here, not at the time of the post, so the request carries the latest
  // ones. With force the old request is stopped first, because Start would otherwise return true
  // and keep it.
  void DoStartRequest(bool force) {
    std::lock_guard lock(mutex_);
    if (!request_ || (request_->IsRequesting() && !force)) return;
    if (request_->IsRequesting()) request_->Stop();
    const std::optional<std::string> body = MakeRequestBody();
    if (!body) {
      MISTRA_LOG(kError, "MakeRequestBody failed, JSONWriter json failed");
      return;
    }
    std::map<std::string, std::string> headers;
    // Both live in memory only, so the first request after a start is unconditional even when a
    // configuration was read from disk.
    if (last_modified_) headers["If-Modified-Since"] = *last_modified_;
    if (entity_tag_) headers["If-None-Match"] = *entity_tag_;
    request_->Start(params_.request_url, params_.server_public_key, server_public_key_md5_, headers,
                    CopyOnWriteBuffer(std::string_view(*body)), LiveServerConfigRequest::kGzip, params_.alternate_urls);
  }

  // A missing config, as after a 304 or a failure, and a text that does not parse both leave the
  // current parser and values untouched.
  void OnResponse(std::optional<std::string> config, std::unique_ptr<HttpClient::Response> response) override {
    std::lock_guard lock(mutex_);
    if (!runner_) return;
    auto parser = std::make_unique<LiveServerConfigParser>();
    if (config && parser->Parser(*config)) {
      if (response) {
        const LiveServerConfigRequest::Headers headers(response->headers.begin(), response->headers.end());
        if (const auto found = headers.find("Last-Modified"); found != headers.end()) last_modified_ = found->second;
        if (const auto found = headers.find("ETag"); found != headers.end()) entity_tag_ = found->second;
      }
      // The values are refilled before ScheduleNextUpdate, which reads the update frequency from
      // them.
      parser_ = std::move(parser);
      AnalyseAndGetConfig();
      if (!config->empty()) WriteLocalConfig(*config);
    }
    ScheduleNextUpdate();
  }

  // Runs after failures too, so a failing service is asked again after the normal period and not
  // by the very next getter. With 60 minutes and an answer at 10:00, getters ask again after
  // 11:00. kNeverAgain maps to the largest time point, which NeedUpdate does not find passed.
  void ScheduleNextUpdate() {
    const uint32_t minutes = values_[LiveServerConfig::kBasicUpdateFrequency].uint32.value_or(kDefaultUpdateMinutes);
    next_update_ = minutes == kNeverAgain ? task::TimePoint::max() : task::Now() + std::chrono::minutes(minutes);
  }

  // Writes the new file before removing the old one and storing the new name, so a failed write
  // leaves the old name and file in use. An unchanged text gives the same name, so its file is
  // rewritten and not deleted.
  void WriteLocalConfig(const std::string& text) {
    const auto storage = PersistStorageFactory::GetGlobalStorage();
    if (!storage) return;
    const std::string name = Md5Hex(text);
    const fs::path path = ConfigDirectory() / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.write(text.data(), static_cast<std::streamsize>(text.size())).flush()) {
      MISTRA_LOG(kInfo, "Write persist config file to disk failed. filepath: {}", path);
      return;
    }
    // Only a name this store gave is ever deleted, and only that one file.
    if (const auto old = storage->GetString(kFileNameKey); old && *old != name && IsMd5Name(*old)) {
      std::error_code error;
      fs::remove(ConfigDirectory() / *old, error);
    }
    storage->Put(kFileNameKey, name);
    storage->Commit();
  }

  std::unique_ptr<LiveServerConfigParser> ReadLocalConfig() {
    const auto storage = PersistStorageFactory::GetGlobalStorage();
    const std::optional<std::string> name = storage ? storage->GetString(kFileNameKey) : std::nullopt;
    if (!name) {
      MISTRA_LOG(kInfo, "Not found persist config file. Fall back to default.");
      return nullptr;
    }
    const fs::path path = ConfigDirectory() / *name;
    std::error_code error;
    // IsMd5Name is tested first, so the stored name reaches the file system only when it is a bare
    // hash.
    if (!IsMd5Name(*name) || !fs::is_regular_file(path, error)) {
      MISTRA_LOG(kError, "Expected persist file: {} not exist. Fall back to default.", *name);
      return nullptr;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text(kMaxConfigFile, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount is the number of bytes really read; without the cut, the zero padding would enter the
    // hash.
    text.resize(static_cast<size_t>(file.gcount()));
    const std::string md5 = Md5Hex(text);
    if (md5 != *name) {
      MISTRA_LOG(kError, "Persist MD5 not match(expected: {} current: {}), or file parse failed. Fall back to default.",
                 *name, md5);
      return nullptr;
    }
    auto parser = std::make_unique<LiveServerConfigParser>();
    if (!parser->Parser(text)) {
      MISTRA_LOG(kError, "Parser persist file: {} failed. Fall back to default.", *name);
      return nullptr;
    }
    return parser;
  }

  // The first getter may do this disk read on its own thread, holding mutex_. If a response has
  // already set parser_, the file is not read.
  void LoadConfigIfNeeded() {
    if (parser_) return;
    parser_ = ReadLocalConfig();
    if (!parser_) {
      if (const auto storage = PersistStorageFactory::GetGlobalStorage()) {
        // Forgets the name that could not be used, so the next load goes straight to the default
        // unless a new text has been saved.
        storage->Clear(kFileNameKey);
        storage->Commit();
      }
      parser_ = GetDefaultParser();
    }
    AnalyseAndGetConfig();
  }

  static std::unique_ptr<LiveServerConfigParser> GetDefaultParser() {
    auto parser = std::make_unique<LiveServerConfigParser>();
    if (parser->Parser(DefaultConfig())) return parser;
    MISTRA_LOG(kError, "Get DEFAULT parser failed.");
    return nullptr;
  }

  void AnalyseAndGetConfig() {
    std::unique_ptr<LiveServerConfigParser> fallback;
    const LiveServerConfigParser* parser = parser_.get();
    if (!parser) {
      fallback = GetDefaultParser();
      parser = fallback.get();
    }
    if (!parser) return;
    for (size_t i = 0; i < kKeys.size(); ++i) {
      Value& value = values_[i];
      // Cleared first, so a key absent from the new text ends empty; it keeps neither its old
      // value nor the built-in default.
      value = {};
      switch (kKeys[i].type) {
        case KeyInfo::kUint32:
          value.uint32 = parser->GetUint32(kKeys[i].name);
          break;
        case KeyInfo::kBool:
          value.boolean = parser->GetBool(kKeys[i].name);
          break;
        case KeyInfo::kDouble:
          value.number = parser->GetDouble(kKeys[i].name);
          break;
        case KeyInfo::kList:
          value.list = parser->GetStringInfolist(kKeys[i].name);
          break;
      }
    }
  }

  InitParams params_;
  std::string server_public_key_md5_;
  std::string env_name_;
  LiveServerConfig::UpdateParams update_params_;
  // values_[i] belongs to kKeys[i] and to the TopLevelKey with number i.
  std::array<Value, kKeys.size()> values_;
  bool initialised_ = false;
  std::optional<std::string> entity_tag_;
  std::optional<std::string> last_modified_;
  std::optional<task::TimePoint> next_update_;
  std::unique_ptr<LiveServerConfigParser> parser_;
  task::RunnerPtr runner_;
  // Created, started and stopped on the runner; callers on other threads only ask whether it is
  // running.
  std::unique_ptr<LiveServerConfigRequest> request_;
};

// Holds the lock until pick has copied the field out, so a response cannot refill values_ in the
// middle.
template <typename T, typename Pick>
std::optional<T> Lookup(LiveServerConfig::TopLevelKey key, Pick pick) {
  LiveServerConfigImpl& impl = LiveServerConfigImpl::GetImpl();
  std::lock_guard lock(impl.mutex_);
  const auto value = impl.Get(key);
  if (!value) return std::nullopt;
  return pick(*value);
}

}  // namespace

void LiveServerConfig::Initialize(EnvironmentConfig::EnvType env) { LiveServerConfigImpl::GetImpl().Initialize(env); }
void LiveServerConfig::Update(const UpdateParams& params) { LiveServerConfigImpl::GetImpl().Update(params); }
void LiveServerConfig::Terminate() { LiveServerConfigImpl::GetImpl().Terminate(); }
void LiveServerConfig::SetEnvName(const std::string& name) { LiveServerConfigImpl::GetImpl().SetEnvName(name); }

std::optional<uint32_t> LiveServerConfig::GetUint32(TopLevelKey key) {
  return Lookup<uint32_t>(key, [](const LiveServerConfigImpl::Value& v) { return v.uint32; });
}
std::optional<bool> LiveServerConfig::GetBool(TopLevelKey key) {
  return Lookup<bool>(key, [](const LiveServerConfigImpl::Value& v) { return v.boolean; });
}
std::optional<double> LiveServerConfig::GetDouble(TopLevelKey key) {
  return Lookup<double>(key, [](const LiveServerConfigImpl::Value& v) { return v.number; });
}
// A missing list and an empty one look the same to the caller.
std::vector<std::string> LiveServerConfig::GetStringInfoList(TopLevelKey key) {
  return Lookup<std::vector<std::string>>(key, [](const LiveServerConfigImpl::Value& v) { return v.list; })
      .value_or(std::vector<std::string>{});
}

}  // namespace mistra
