#pragma once

#include <QString>
#include <cstdint>
#include <string>

// The command table: it lets code that has only a command's name and bytes treat them as a typed message.
namespace Zuz::ProtoDef {

// The edition a command belongs to. It only labels traces; nothing is refused because of it.
enum ProtoUsageLimit : int32_t { ForZUZ = 0, ForD12 = 1, ForBoth = 2 };

enum class ProtoKind : int32_t {
  Normal = 0,
  BigData = 1,  // Sent under the messaging channel's TCP service prefix.
  Push = 2,     // Named "0x210_" and the sub-type.
};

// Writes one line to the protocol trace.
using Printer = void (*)(QString prefix, ProtoUsageLimit usageLimit, const char* title, const std::string& body);

// Replaces `output`. It reports nothing: what does not convert is left out.
using Converter = void (*)(const std::string& input, std::string& output);

// Texts and functions last as long as the process, and the functions may run on any thread.
struct CZuzProtoDef {
  const char* cmd = "";
  const char* desc = "";  // UTF-8. Recorded teacher operations carry it to the server.
  ProtoUsageLimit usageLimit = ForBoth;
  ProtoKind kind = ProtoKind::Normal;
  Printer printReq = nullptr;    // Null for a push.
  Printer printRsp = nullptr;    // Prints a reply or a push.
  Converter jsonToPb = nullptr;  // Makes a request or a push.
  Converter pbToJson = nullptr;  // Reads a reply or a push.
};

// Any thread. The name must match exactly; if none does, `def` is left as it was.
bool GetProtoDef(const char* name, CZuzProtoDef& def);

// Gives two pushes the bodies they have in the general edition, if that is what runs. The table has no lock, so call it
// at start-up, before any other thread looks a command up.
void DynamicRegistePBToMap();

}  // namespace Zuz::ProtoDef
