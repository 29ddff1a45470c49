#include "lite/NettleCocoa/KyteProtocol/CocoaKyte/kyte_record.h"

#include <mutex>

#include "lite/NettleCocoa/constants.h"

namespace nettle {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::function<KyteRecordPtr()>> makers;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // Outlives every static record registration and user.
  return *registry;
}

}  // namespace

std::optional<Bytes> BghKyteObject::toData() const {
  try {
    BghKyteOutputStreamV2 stream;
    pack(stream);
    return stream.data();
  } catch (const std::exception& error) {
    NettleLog(LogLevel::kError, "%s, %s", "-[BghKyteObject toData]", error.what());
    return std::nullopt;
  }
}

bool BghKyteObject::fromData(ByteView bytes) {
  if (bytes.empty()) return false;
  try {
    BghKyteInputStreamV2 stream(bytes);
    unpack(stream);
    return true;
  } catch (const KyteFormatError& error) {
    NettleLog(LogLevel::kError, "%s, %s", "-[BghKyteObject fromData:]", error.what());
    NettleLog(LogLevel::kPlain, "%s , %s, %s", KyteFormatError::kName, error.what(), kyteType().c_str());
    return false;
  } catch (const std::exception& error) {
    NettleLog(LogLevel::kError, "%s, %s", "-[BghKyteObject fromData:]", error.what());
    NettleLog(LogLevel::kPlain, "%s , %s, %s", KyteSchemaError::kName, error.what(), kyteType().c_str());
    return false;
  }
}

void RegisterKyteType(const std::string& name, std::function<KyteRecordPtr()> make) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  registry.makers[name] = std::move(make);
}

KyteRecordPtr MakeKyteRecord(const std::string& name) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  const auto maker = registry.makers.find(name);
  return maker == registry.makers.end() ? nullptr : maker->second();
}

}  // namespace nettle
