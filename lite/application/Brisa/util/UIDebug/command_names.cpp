/*
 * Translates command and push names between the Lite and the D12 generation and tells which names
 * D12 excludes. Two constant row lists are the source of the translations. Each of the four Get
 * functions turns its list into a map for one direction on its first call, keeps that map for the
 * rest of the process and leaves the search to Translate.
 */
#include "lite/application/Brisa/util/UIDebug/command_names.h"

#include <map>
#include <set>
#include <utility>

namespace Zuz::Tools {
namespace {

using Table = std::map<std::string, std::string>;

// Lite name, D12 name.
constexpr std::pair<const char*, const char*> kRequests[] = {
    {"0x6ff_0x510", "0x6ff_0x529"},  // 课堂成员列表 / 获取在线列表
    {"0x3a4", "0x414"},              // 发送聊天消息
    {"0x6ff_0x50f", "0x6ff_0x52c"},  // 课堂成员搜索
    {"0x6ff_0x509", "0x6ff_0x52b"},  // 拉取课堂发言情况
};
// Some pushes have the same name on both sides, such as 0x210_0x6c. They still need a row, because
// a name without one answers false.
constexpr std::pair<const char*, const char*> kPushes[] = {
    {"0x210_0x5e", "0x210_0xb8"},  // 课堂设置/禁言/送花/频率
    {"0x210_0x6c", "0x210_0x6c"},  // 成员备注姓名变化
    {"0x210_0x52", "0x210_0xbb"},  // 聊天消息
    {"0x210_0x4", "0x210_0x4"},    // 送道具
    {"0x210_0x4d", "0x210_0xb7"},  // 成员列表变化/角色变化/标签变化
};

template <size_t N>
Table Forward(const std::pair<const char*, const char*> (&rows)[N]) {
  Table table;
  for (const auto& [lite, d12] : rows) table.emplace(lite, d12);
  return table;
}
// The D12 name becomes the key here, so "0x414" leads to "0x3a4". emplace keeps the first of two
// equal keys, so rows of one list must not share a D12 name.
template <size_t N>
Table Backward(const std::pair<const char*, const char*> (&rows)[N]) {
  Table table;
  for (const auto& [lite, d12] : rows) table.emplace(d12, lite);
  return table;
}

bool Translate(const Table& table, const std::string& cmd, std::string& result) {
  const auto found = table.find(cmd);
  if (found == table.end()) return false;
  result = found->second;
  return true;
}

}  // namespace

bool GetD12CSRequestCmdFromZuz(const std::string& cmd, std::string& result) {
  static const Table s_mapCSRequestZuzToD12 = Forward(kRequests);
  return Translate(s_mapCSRequestZuzToD12, cmd, result);
}

bool GetZuzCSRequestCmdFromD12(const std::string& cmd, std::string& result) {
  static const Table s_mapCSRequestD12ToZuz = Backward(kRequests);
  return Translate(s_mapCSRequestD12ToZuz, cmd, result);
}

bool GetD12SCPushCmdFromZuz(const std::string& cmd, std::string& result) {
  static const Table s_mapSCPushZuzToD12 = Forward(kPushes);
  return Translate(s_mapSCPushZuzToD12, cmd, result);
}

bool GetZuzSCPushCmdFromD12(const std::string& cmd, std::string& result) {
  static const Table s_mapSCPushD12ToZuz = Backward(kPushes);
  return Translate(s_mapSCPushD12ToZuz, cmd, result);
}

bool IsCSRequestInvalidForD12(const std::string& cmd) {
  static const std::set<std::string> s_setCSInvalidCmdForD12 = {"0x3be"};  // 设置/拉取学员标签描述
  return s_setCSInvalidCmdForD12.contains(cmd);
}

bool IsSCPushInvalidForD12(const std::string& cmd) {
  static const std::set<std::string> s_setSCInvalidPushForD12;
  return !s_setSCInvalidPushForD12.empty() && s_setSCInvalidPushForD12.contains(cmd);
}

}  // namespace Zuz::Tools
