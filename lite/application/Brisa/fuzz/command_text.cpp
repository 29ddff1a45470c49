/*
 * Passes one text through the course command parser, the two third-party school handlers and the
 * secret masking, in that order. The school handlers share one singleton, which outlives the
 * input.
 */
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"
#include "lite/application/Brisa/util/net/http_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
  Zuz::VykZuzProto::DealOpenCourseCmd(text, 0);
  CThirdPartySchoolCmd::GetInstance()->DealThirdPartySchoolCmd(text);
  CThirdPartySchoolCmd::GetInstance()->SaveSmartschoolCmdFromMsg(text);
  Zuz::Net::MaskSecrets(text);
  return 0;
}
