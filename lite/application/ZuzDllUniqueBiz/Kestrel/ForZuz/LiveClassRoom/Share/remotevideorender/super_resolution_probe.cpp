/*
 * Works out the tallest source, in pixels, that the processor is taken to upscale: 0 for none, 540
 * or 720. SRHeightLimitFor decides from the brand text and a device id alone and changes no shared
 * state. GetCpuIsSupportSRHeightLitmitWithCache_InSubThread gathers those inputs and keeps the
 * answer in one atomic for the life of the process. It has to be called off the main thread, and a
 * caller that overlaps the first one must accept a provisional 0.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/remotevideorender/super_resolution_probe.h"

#include <QStringList>
#include <QThread>
#include <atomic>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/local_hardware_info.h"

namespace {

// Lies outside the answers 0, 540 and 720, so a cached 0 can be told from no answer yet.
constexpr int kNotComputed = -1;
constexpr int kLowLimit = 540;
constexpr int kHighLimit = 720;
constexpr char kIntelDevice[] = "PCI\\VEN_8086&DEV_";

std::atomic<int> s_nSrcHeightLitmit{kNotComputed};

// Entries may use either case and may repeat, since Lists lowers them and needs only one hit. The
// local static is built at the first call, and C++ guards that against several threads.
const QStringList& CoffeeLakeCpuNameList() {
  static const QStringList names = {
      "i9-9900k",  "i9-9900ks", "i9-9900kf", "i9-9900",   "i9-9900t",  "i9-9980hk", "i9-9980h",  "i9-9880h",
      "i9-8950hk", "i7-9086k",  "i7-8700k",  "i7-8700",   "i7-8700t",  "i7-8850h",  "i7-8750h",  "i7-8700b",
      "i7-8569u",  "i7-8559u",  "i7-8557u",  "i7-9700k",  "i7-8700kf", "i7-9700",   "i7-9700f",  "i7-9700t",
      "i7-9850h",  "i7-9750h",  "i7-9750hf", "i7-9850hl", "i7-9850he", "i7-9700e",  "i7-9700te", "i7-8086k",
      "i5-8600k",  "i5-8400",   "i5-8600",   "i5-8600t",  "i5-8500",   "i5-8500t",  "i5-8400",   "i5-8400t",
      "i5-8500b",  "i5-8400b",  "i5-8400h",  "i5-8300h",  "i5-8279u",  "i5-8269u",  "i5-8259u",  "i5-8257u",
      "i5-9400h",  "i5-9300h",  "i5-9600k",  "i5-9600kf", "i5-9600",   "i5-9600t",  "i5-9500",   "i5-9500t",
      "i5-9500f",  "i5-9500e",  "i5-9500te", "i5-9400",   "i5-9400f",  "i5-9400t",  "i3-9350kf", "i3-9350k",
      "i3-9320",   "i3-9300t",  "i3-9300",   "i5-9300h",  "i3-9100t",  "i3-9100f",  "i3-9100",   "i3-9100e",
      "i3-9100hl", "i3-9100te", "i3-8350k",  "i3-8300",   "i3-8300T",  "i3-8100",   "i3-8100t"};
  return names;
}

const QStringList& WhiskyLakeCpuNameList() {
  static const QStringList names = {"i7-8665u", "i7-8565u", "i5-8365u", "i5-8265u"};
  return names;
}

const QStringList& KabyLakeCpuNameList() {
  static const QStringList names = {
      "i7-7740x", "i7-7700k",  "i7-7700",  "i7-7700t", "i7-7920hq", "i7-7820hq", "i7-7820hk", "i7-7700hq", "i7-7y75",
      "i7-7500u", "i7-7560u",  "i7-7660u", "i7-7567u", "i7-7600u",  "i7-8650u",  "i7-8550u",  "i5-7640x",  "i5-7600k",
      "i5-7600",  "i5-7600t",  "i5-7500",  "i5-7500t", "i5-7400",   "i5-7400t",  "i5-7440hq", "i5-7300hq", "i5-7200u",
      "i5-7y54",  "i5-7y57",   "i5-7260u", "i5-7267u", "i5-7287u",  "i5-7300u",  "i5-7360u",  "i5-8350u",  "i5-8250u",
      "i3-8100h", "i3-7350k",  "i3-7320",  "i3-7300",  "i3-7300t",  "i3-7100",   "i3-7100t",  "i3-7100h",  "i3-7167u",
      "i3-7130u", "i3-7101te", "i3-7101e", "G4620",    "G4600",     "G4600T",    "G4560",     "G4560T",    "G3950",
      "G3930",    "G3930T",    "m3-7y3",   "m3-7y30",  "4415u",     "4415y",     "4410y",     "3965u",     "3865u"};
  return names;
}

const QStringList& IceLakeCpuNameList() {
  static const QStringList names = {"i7-1068g7", "i7-1065g7", "i7-1060g7", "i7-1060ng7", "i7-1060g",
                                    "i5-1035g7", "i5-1035g4", "i5-1035g1", "i5-1030ng7", "i5-1030g7",
                                    "i5-1030g4", "i3-1005g1", "i3-1000g4", "i3-1000g1"};
  return names;
}

const QStringList& SupportSRIdList() {
  static const QStringList ids = {"8A50", "8A51", "8A52", "8A53", "8A54", "8A57", "8A59", "8A5A", "8A5C"};
  return ids;
}

// The first model of the list that stands in the brand followed by a space.
bool Lists(const QStringList& models, const QString& brand) {
  // The brand must already be in lower case, as only the model is lowered here. The space keeps
  // short names from matching longer ones: "i7-8700 " is not in "intel(r) core(tm) i7-8700k cpu",
  // but "i7-8700k " is.
  return std::any_of(models.begin(), models.end(),
                     [&](const QString& model) { return brand.contains(model.toLower() + ' '); });
}

}  // namespace

int SRHeightLimitFor(const QString& brand, const QString& hardwareId) {
  const QString lower = brand.toLower();
  if (!lower.contains("intel")) return 0;
  // These families are decided by name alone, before hardwareId is looked at: "Intel(R) Core(TM)
  // i5-8250U CPU @ 1.60GHz" contains "i5-8250u " once lowered and gives 540.
  for (const QStringList* models : {&CoffeeLakeCpuNameList(), &WhiskyLakeCpuNameList(), &KabyLakeCpuNameList()}) {
    if (Lists(*models, lower)) return kLowLimit;
  }
  // A model on none of the lists ends here with 0, as does an Ice Lake model that comes without a
  // device id.
  if (!Lists(IceLakeCpuNameList(), lower) || hardwareId.isEmpty()) return 0;
  // The id is compared as it stands, capitals included: "PCI\VEN_8086&DEV_8A52" matches, the same
  // text in lower case does not.
  const bool listed = std::any_of(SupportSRIdList().begin(), SupportSRIdList().end(),
                                  [&](const QString& id) { return hardwareId.contains(kIntelDevice + id); });
  return listed ? kHighLimit : 0;
}

int GetCpuIsSupportSRHeightLitmitWithCache_InSubThread() {
  ZUZ_ASSERT_NOT_MAIN_THREAD();
  int expected = kNotComputed;
  // Only the first caller decides; the others find 0 meanwhile and the result afterwards.
  if (!s_nSrcHeightLitmit.compare_exchange_strong(expected, 0)) return expected;
  QString brand;
  QString second;
  unsigned number = 0;
  GetCpuInfo(brand, second, number);
  const QString lower = brand.toLower();
  // The graphics id is asked only for an Ice Lake model.
  const bool iceLake = lower.contains("intel") && Lists(IceLakeCpuNameList(), lower);
  // The empty id given for other models cannot change their answer: they have either matched by
  // name or get 0 anyway.
  s_nSrcHeightLitmit = SRHeightLimitFor(brand, iceLake ? GethardwareIdByWmi() : QString());
  return s_nSrcHeightLitmit;
}

// Of the three outputs only brand enters the decision on the limit; number is Qt's ideal thread
// count.
bool GetCpuInfo(QString& brand, QString& second, unsigned& number) {
  brand = CLocalHardwareInfo::GetCPUName();
  second = "unknow";
  number = static_cast<unsigned>(QThread::idealThreadCount());
  return true;
}

QString GethardwareIdByWmi() { return {}; }
