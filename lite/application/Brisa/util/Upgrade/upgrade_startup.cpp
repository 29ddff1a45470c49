#include <QCoreApplication>
#include <QDate>
#include <QVariantMap>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/module/upgradewnd/package_folder.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/client_info.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/open_file.h"

namespace Zuz::UpgradeUtil {
namespace {

constexpr char kStrUpgradeCfgKey[] = "ZuzUpgradeInfo_key";
constexpr char kStrUpgradeCfgBetaUpgrade[] = "ZuzUpgradeInfo_betaUpgrade";
constexpr char kStrUpgradeCfgInstallerMd5[] = "ZuzUpgradeInfo_installerMd5";
constexpr char kStrUpgradeCfgInstallerPath[] = "ZuzUpgradeInfo_installerPath";
constexpr char kStrUpgradeCfgToVer[] = "ZuzUpgradeInfo_toVer";
constexpr char kStrUpgradeCfgForceToUpgrade[] = "ZuzUpgradeInfo_forceToUpgrade";
constexpr char kStrUpgradeCfgUserInstall[] = "ZuzUpgradeInfo_userInstall";
constexpr char kStrUpgradeCfgIsRunned[] = "ZuzUpgradeInfo_isRunned";
constexpr char kStrUpgradeCfgFromVer[] = "ZuzUpgradeInfo_fromVer";
constexpr char kStrUpgradeCfgRunParam[] = "ZuzUpgradeInfo_runParam";

constexpr char kStrUpgradeReportCfgKey[] = "ZuzUpgradeReport_key";
constexpr char kStrUpgradeReportCfgForce[] = "ZuzUpgradeReport_forceToUpgrade";
constexpr char kStrUpgradeReportCfgFromVer[] = "ZuzUpgradeReport_fromVer";
constexpr char kStrUpgradeReportCfgBeta[] = "ZuzUpgradeReport_beta";
constexpr char kStrUpgradeReportCfgToVer[] = "ZuzUpgradeReport_toVer";
constexpr char kStrUpgradeReportCfgAutoUpgrade[] = "ZuzUpgradeReport_autoUpgrade";
constexpr char kStrUpgradeReportCfgResult[] = "ZuzUpgradeReport_installResult";
constexpr char kStrUpgradeReportCfgErr[] = "ZuzUpgradeReport_err";
constexpr char kStrUpgradeReportCfgUserInstall[] = "ZuzUpgradeReport_userInstall";

constexpr char kStrAutoUpgradeCfgKey[] = "ZuzAutoUpgradeOption_key";
constexpr char kUpgradeFinishAction[] = "UpgradeFinish";
constexpr unsigned kNoError = 0xFFFFFFFF;
constexpr unsigned kElevationRefusedError = 740;

unsigned CurrentProto() { return unsigned(Core::Ver_GetProtoVer()); }

struct UpgradeRecord {
  bool beta = false;
  QString md5;
  QString path;
  unsigned toVer = 0;
  bool force = false;
  bool userInstall = false;
  bool isRunned = false;
  unsigned fromVer = 0;
  QString runParam;

  static UpgradeRecord From(const QVariantMap& map) {
    return {map.value(kStrUpgradeCfgBetaUpgrade).toBool(),     map.value(kStrUpgradeCfgInstallerMd5).toString(),
            map.value(kStrUpgradeCfgInstallerPath).toString(), map.value(kStrUpgradeCfgToVer).toUInt(),
            map.value(kStrUpgradeCfgForceToUpgrade).toBool(),  map.value(kStrUpgradeCfgUserInstall).toBool(),
            map.value(kStrUpgradeCfgIsRunned).toBool(),        map.value(kStrUpgradeCfgFromVer).toUInt(),
            map.value(kStrUpgradeCfgRunParam).toString()};
  }
  QVariantMap ToMap() const {
    QVariantMap map{{kStrUpgradeCfgBetaUpgrade, beta},     {kStrUpgradeCfgInstallerMd5, md5},
                    {kStrUpgradeCfgInstallerPath, path},   {kStrUpgradeCfgToVer, toVer},
                    {kStrUpgradeCfgForceToUpgrade, force}, {kStrUpgradeCfgUserInstall, userInstall},
                    {kStrUpgradeCfgIsRunned, isRunned},    {kStrUpgradeCfgFromVer, int(fromVer)}};
    if (!runParam.isEmpty()) map[kStrUpgradeCfgRunParam] = runParam;
    return map;
  }
};

void WriteRecord(const UpgradeRecord& record) { BaseLib::Base::SetConfig(kStrUpgradeCfgKey, record.ToMap(), false); }
void RemoveRecord() { BaseLib::Base::RemoveConfig(kStrUpgradeCfgKey, false); }

void RecordUpgradeResult(unsigned fromVer, unsigned toVer, bool autoUpgrade, bool force, bool beta, bool userInstall,
                         UpgradeResult result, unsigned err) {
  BaseLib::Base::SetConfig(kStrUpgradeReportCfgKey,
                           QVariantMap{{kStrUpgradeReportCfgForce, force},
                                       {kStrUpgradeReportCfgFromVer, fromVer},
                                       {kStrUpgradeReportCfgBeta, beta},
                                       {kStrUpgradeReportCfgToVer, toVer},
                                       {kStrUpgradeReportCfgAutoUpgrade, autoUpgrade},
                                       {kStrUpgradeReportCfgResult, unsigned(result)},
                                       {kStrUpgradeReportCfgErr, err},
                                       {kStrUpgradeReportCfgUserInstall, userInstall}},
                           false);
}

// The arguments this start was given, for the installer to start the new version with.
QString StartArguments() {
  QString param;
  for (const QString& argument : QCoreApplication::arguments().mid(1)) param += argument + ' ';
  return param;
}

// The installer package is never run: the desktop's package handler opens it.
bool LaunchInstallerForUpgrade(const QString& installerPath, const QString& param) {
  if (!ZUZ_CHECK_AS(AssertCheck, Misc::IsFileExist(installerPath), "installer")) return false;
  UIUtil::ShowToast("执行新版本升级包");
  const platform::Status opened = platform::system::OpenWithDesktopHandler(installerPath.toStdString());
  ZUZ_INFO("【自动升级】执行升级包, ret:{} arg:{} param:{} {}", opened.ok(), installerPath, param, opened.error());
  return opened.ok();
}

}  // namespace

bool TryUpgradeWhenStarted() {
  if (Misc::IsAppStartFromVykZuzPlatform()) {
    ZUZ_INFO("【自动升级】从合作平台启动，不检查升级");
    return false;
  }
  QVariantMap stored;
  if (!BaseLib::Base::GetConfig(kStrUpgradeCfgKey, stored, false) || stored.isEmpty()) {
    ZUZ_INFO("【自动升级】启动时没有检测到升级信息");
    return false;
  }
  const bool autoUpgrade = IsAutoUpgradeOn();
  UpgradeRecord record = UpgradeRecord::From(stored);
  const auto recordResult = [&](UpgradeResult result, unsigned err) {
    RecordUpgradeResult(record.fromVer, record.toVer, autoUpgrade, record.force, record.beta, record.userInstall,
                        result, err);
  };
  if (record.toVer == 0 || record.fromVer == 0) {
    ZUZ_WARN("【自动升级】无法处理不完整的升级信息, 即将移除升级信息");
    RemoveRecord();
    recordResult(kRecordIncomplete, 0);
    return false;
  }
  QString param = StartArguments();
  if (param.isEmpty()) param = record.runParam;
  const unsigned cur = CurrentProto();
  ZUZ_INFO("【自动升级】升级信息 beta:{}, force:{}, fromVer:{}, toVer:{}, userInstall:{}, param:{}, isRunned:{}",
           record.beta, record.force, record.fromVer, record.toVer, record.userInstall, param, record.isRunned);
  ZUZ_INFO("【自动升级】本地信息 curVer:{}, autoUpdate:{}", cur, autoUpgrade);

  if (cur == record.toVer) {
    ZUZ_INFO("【自动升级】当前启动的是升级后的新版本 ver:{}, 即将移除升级信息", cur);
    RemoveRecord();
    recordResult(kUpgradeSucceeded, 0);
    UIUtil::ShowToast("成功升级到新版本:" + UIUtil::GetProductInfoString());
    CUIUpgradeWndController_DeleteDownloadPackageDir();
    return false;
  }
  if (record.isRunned) {
    ZUZ_CHECK_AS(AssertCheck, false, "isRunned");
    ZUZ_WARN("【自动升级】执行过了升级，但是当前版本和目标版本不匹配 curVer:{} toVer:{}, 即将移除升级信息", cur,
             record.toVer);
    RemoveRecord();
    recordResult(kRecordContradicted, 0);
    return false;
  }
  if (!record.userInstall && !record.force && !autoUpgrade) {
    ZUZ_INFO("【自动升级】不处理升级信息");
    return false;
  }
  if (record.toVer <= cur || cur != record.fromVer) {
    ZUZ_CHECK_AS(AssertCheck, false, "【自动升级】非预期，移除升级信息");
    RemoveRecord();
    recordResult(kRecordContradicted, 0);
    return false;
  }

  unsigned err = kNoError;
  UpgradeResult result = kInstallerStartFailed;
  if (!Misc::IsFileExist(record.path)) {
    ZUZ_ERROR("【自动升级】安装包不存在：{}", record.path);
    result = kInstallerMissing;
  } else if (const QString local = Misc::GetFileMd5(record.path); local.compare(record.md5, Qt::CaseInsensitive) != 0) {
    ZUZ_ERROR("【自动升级】安装包Md5校验失败:{} md5_expected:{} md5_local:{}", record.path, record.md5, local);
    result = kInstallerMd5Mismatch;
  } else if (LaunchInstallerForUpgrade(record.path, param)) {
    ZUZ_INFO("【自动升级】升级程序成功启动");
    UpgradeRecord started = record;
    started.isRunned = true;
    WriteRecord(started);
    return true;
  } else {
    // Nothing here runs with raised rights, so there is nothing to raise.
    ZUZ_ERROR("【自动升级】以管理员权限启动安装包失败");
  }
  if (result == kInstallerMissing || result == kInstallerMd5Mismatch) {
    ZUZ_ERROR("【自动升级】安装包不可用，即将移除升级信息");
    recordResult(result, err);
    RemoveRecord();
    return false;
  }
  recordResult(result, err);
  if (record.userInstall) {
    ZUZ_INFO("【自动升级】升级信息更新 UserInstall置为0");
    record.userInstall = false;
    WriteRecord(record);
  }
  return false;
}

bool TryManuallyUpgrade(const QString& installerPath) { return LaunchInstallerForUpgrade(installerPath, {}); }

void SaveUpgradePkgInfo(bool isGray, const QString& installerMd5, const QString& installerPath, unsigned toProto,
                        bool force, bool userInstall, bool isRunned) {
  WriteRecord({isGray, installerMd5, installerPath, toProto, force, userInstall, isRunned, CurrentProto(), {}});
}

void TryReportLastUpgrade(CCoreControllerBase* controller) {
  QVariantMap stored;
  if (!BaseLib::Base::GetConfig(kStrUpgradeReportCfgKey, stored, false) || stored.isEmpty()) return;
  DataReport::CReport(kUpgradeFinishAction)
      .Val(1, stored.value(kStrUpgradeReportCfgFromVer).toUInt())
      .Val(2, stored.value(kStrUpgradeReportCfgToVer).toUInt())
      .Val(3, stored.value(kStrUpgradeReportCfgForce).toBool())
      .Val(4, stored.value(kStrUpgradeReportCfgBeta).toBool())
      .Val(5, stored.value(kStrUpgradeReportCfgAutoUpgrade).toBool())
      .Val(6, stored.value(kStrUpgradeReportCfgUserInstall).toBool())
      .Val(7, stored.value(kStrUpgradeReportCfgResult).toUInt())
      .Val(8, stored.value(kStrUpgradeReportCfgErr).toUInt())
      .Submit(controller);
  BaseLib::Base::RemoveConfig(kStrUpgradeReportCfgKey, false);
}

void ReportUserInstallFail(CUIControllerBase* controller, bool force, bool isGray, unsigned toProto,
                           UpgradeResult result, unsigned err) {
  DataReport::CReport(kUpgradeFinishAction)
      .Val(1, CurrentProto())
      .Val(2, toProto)
      .Val(3, force)
      .Val(4, isGray)
      .Val(5, IsAutoUpgradeOn())
      .Val(6, 1)
      .Val(7, unsigned(result))
      .Val(8, err)
      .Submit(controller);
}

bool IsAutoUpgradeOn() { return BaseLib::Base::IntConfigOr(kStrAutoUpgradeCfgKey, 1, false) == 1; }

void ChangeAutoUpgradeMode(bool on) { BaseLib::Base::SetIntConfig(kStrAutoUpgradeCfgKey, on ? 1 : 0, false); }

}  // namespace Zuz::UpgradeUtil
