#include "lite/NettleCocoa/KyteProtocol/Models/records.h"

#include <charconv>

namespace nettle {
namespace {

const KyteTypeRegistration<BghAppSession> kAppSession;
const KyteTypeRegistration<BghAppInfo> kAppInfo;
const KyteTypeRegistration<BghAttachment> kAttachment;
const KyteTypeRegistration<BghExceptionUpload> kExceptionUpload;
const KyteTypeRegistration<BghExceptionUploadPackage> kExceptionUploadPackage;
const KyteTypeRegistration<BghSummaryInfo> kSummaryInfo;
const KyteTypeRegistration<BghUserInfoPackage> kUserInfoPackage;
const KyteTypeRegistration<BghRequestPkg> kRequestPkg;
const KyteTypeRegistration<BghResponsePkg> kResponsePkg;
const KyteTypeRegistration<BghQorraSecurity> kQorraSecurity;
const KyteTypeRegistration<BghQorraStrategy> kQorraStrategy;

}  // namespace

bool TextIsTrue(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  while (at < text.size() && text[at] == '0') ++at;
  if (at == text.size()) return false;
  const char c = text[at];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool BghQorraStrategy::ValueIsTrue(const std::string& key) const {
  if (!valueMap) return false;
  const auto found = valueMap->find(key);
  return found != valueMap->end() && TextIsTrue(found->second);
}

std::optional<int64_t> BghQorraStrategy::ValueNumber(const std::string& key) const {
  if (!valueMap) return std::nullopt;
  const auto found = valueMap->find(key);
  if (found == valueMap->end()) return std::nullopt;
  int64_t value = 0;
  const std::string& text = found->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? std::optional(value) : std::optional<int64_t>(0);
}

}  // namespace nettle
