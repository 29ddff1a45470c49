#include "lite/NettleCocoa/Modules/CrashHandler/cached_unwind.h"

#include <link.h>
#include <unwind.h>

#include <algorithm>
#include <array>
#include <cstring>

// The frame description entries in .eh_frame (the DWARF call-frame information with the GNU augmentations), read
// through libgcc's own look-up of the entry that covers an address.
extern "C" {
struct DwarfEhBases {
  void* tbase;
  void* dbase;
  void* func;
};
const void* _Unwind_Find_FDE(void* pc, DwarfEhBases* bases);
}

namespace nettle {
namespace {

// DWARF register numbers of x86-64.
constexpr unsigned kRbp = 6;
constexpr unsigned kRsp = 7;
constexpr unsigned kReturnAddress = 16;

// Slots of the per-thread cache, a power of two; a process rarely throws from more distinct places.
constexpr size_t kRuleSlots = 1024;
// Nesting of remembered states within one frame's program; compilers use one.
constexpr int kMostRememberedStates = 8;

enum class RuleKind : uint8_t {
  kStep,       // The caller's registers follow from the offsets.
  kOutermost,  // The return address is undefined, or no table covers the code: the walk ends here.
  kUnknown,    // An entry that this walk does not follow.
};

// How to reach the caller of a frame that stands at a given return address.
struct Rule {
  uint64_t address = 0;  // The key; 0 marks an empty slot.
  RuleKind kind = RuleKind::kUnknown;
  uint8_t cfaRegister = kRsp;
  bool rbpSaved = false;
  int32_t cfaOffset = 0;
  int32_t returnOffset = 0;  // Where the return address lies, from the canonical frame address.
  int32_t rbpOffset = 0;     // Where the caller's rbp lies, when saved.
};

// Column rules of the program's current row, of the registers a walk needs.
struct Row {
  unsigned cfaRegister = kRsp;
  int64_t cfaOffset = 0;
  bool returnSaved = false, returnUndefined = false, rbpSaved = false;
  int64_t returnOffset = 0, rbpOffset = 0;
  bool unsupported = false;
};

// A bounded reader of the unwind tables; running off the end of an entry marks the result unusable.
class Reader {
 public:
  Reader(const uint8_t* at, const uint8_t* end) : at_(at), end_(end) {}
  bool ok() const { return ok_; }
  bool done() const { return at_ >= end_; }
  const uint8_t* at() const { return at_; }

  uint8_t Byte() {
    if (at_ >= end_) return ok_ = false, 0;
    return *at_++;
  }
  uint64_t Unsigned() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t byte = Byte();
      value |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if (!(byte & 0x80)) return value;
    }
    return ok_ = false, 0;
  }
  int64_t Signed() {
    int64_t value = 0;
    int shift = 0;
    uint8_t byte = 0;
    do {
      byte = Byte();
      if (shift < 64) value |= static_cast<int64_t>(byte & 0x7f) << shift;
      shift += 7;
    } while ((byte & 0x80) && ok_);
    if (shift < 64 && (byte & 0x40)) value |= -(int64_t{1} << shift);
    return value;
  }
  template <class T>
  T Fixed() {
    T value{};
    if (end_ - at_ < static_cast<ptrdiff_t>(sizeof value)) return ok_ = false, value;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  void Skip(uint64_t bytes) {
    if (bytes > static_cast<uint64_t>(end_ - at_)) return void(ok_ = false);
    at_ += bytes;
  }
  // Skips an encoded pointer; only its size matters here, as the entry's start comes from the look-up.
  void SkipPointer(uint8_t encoding) {
    switch (encoding & 0x0f) {
      case 0x00:  // Absolute, machine size.
      case 0x04:
      case 0x0c:
        return Skip(8);
      case 0x01:
        return void(Unsigned());
      case 0x09:
        return void(Signed());
      case 0x02:
      case 0x0a:
        return Skip(2);
      case 0x03:
      case 0x0b:
        return Skip(4);
      default:
        ok_ = false;
    }
  }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
  bool ok_ = true;
};

// The length of the entry at `entry`, and the reader over its body; none for 64-bit entries or a terminator.
bool OpenEntry(const uint8_t* entry, Reader& body) {
  uint32_t length = 0;
  std::memcpy(&length, entry, sizeof length);
  if (length == 0 || length == 0xffffffff) return false;
  body = Reader(entry + 4, entry + 4 + length);
  return true;
}

struct CommonInfo {
  uint64_t codeAlign = 1;
  int64_t dataAlign = 1;
  uint8_t pointerEncoding = 0;
  bool augmented = false;
  bool signalFrame = false;
  Reader initial{nullptr, nullptr};
};

bool ReadCommonInfo(const uint8_t* cie, CommonInfo& info) {
  Reader body(nullptr, nullptr);
  if (!OpenEntry(cie, body) || body.Fixed<uint32_t>() != 0) return false;
  const uint8_t version = body.Byte();
  if (version != 1 && version != 3) return false;
  const char* augmentation = reinterpret_cast<const char*>(body.at());
  const size_t augmentation_length = strnlen(augmentation, 16);
  body.Skip(augmentation_length + 1);
  if (augmentation_length == 16 || (augmentation_length && augmentation[0] != 'z')) return false;
  info.codeAlign = body.Unsigned();
  info.dataAlign = body.Signed();
  const uint64_t return_register = version == 1 ? body.Byte() : body.Unsigned();
  if (return_register != kReturnAddress) return false;
  if (augmentation_length) {
    info.augmented = true;
    const uint64_t data_length = body.Unsigned();
    Reader data(body.at(), body.at() + data_length);
    body.Skip(data_length);
    for (size_t i = 1; i < augmentation_length; ++i) {
      switch (augmentation[i]) {
        case 'R':
          info.pointerEncoding = data.Byte();
          break;
        case 'L':
          data.Byte();
          break;
        case 'P':
          data.SkipPointer(data.Byte() & 0x7f);
          break;
        case 'S':
          info.signalFrame = true;
          break;
        default:
          return false;
      }
    }
    if (!data.ok()) return false;
  }
  info.initial = body;
  return body.ok();
}

// Runs a frame's program up to the row that holds at `target`. `initial` is the row after the common program, which
// DW_CFA_restore returns to.
void RunProgram(Reader program, const CommonInfo& info, uint64_t location, uint64_t target, const Row& initial,
                Row& row) {
  std::array<Row, kMostRememberedStates> remembered;
  int depth = 0;
  const auto restore = [&](unsigned reg) {
    if (reg == kReturnAddress) {
      row.returnSaved = initial.returnSaved, row.returnUndefined = initial.returnUndefined;
      row.returnOffset = initial.returnOffset;
    } else if (reg == kRbp) {
      row.rbpSaved = initial.rbpSaved, row.rbpOffset = initial.rbpOffset;
    }
  };
  const auto saved_at = [&](unsigned reg, int64_t offset) {
    if (reg == kReturnAddress) row.returnSaved = true, row.returnUndefined = false, row.returnOffset = offset;
    if (reg == kRbp) row.rbpSaved = true, row.rbpOffset = offset;
  };
  // A rule this walk cannot follow matters only for the registers it needs.
  const auto other_rule = [&](unsigned reg) {
    if (reg == kReturnAddress || reg == kRbp || reg == kRsp) row.unsupported = true;
  };
  while (!program.done() && program.ok() && !row.unsupported && location < target) {
    const uint8_t op = program.Byte();
    const unsigned low = op & 0x3f;
    switch (op >> 6) {
      case 1:
        location += low * info.codeAlign;
        continue;
      case 2:
        saved_at(low, static_cast<int64_t>(program.Unsigned()) * info.dataAlign);
        continue;
      case 3:
        restore(low);
        continue;
      default:
        break;
    }
    switch (op) {
      case 0x00:  // nop
        break;
      case 0x02:
        location += program.Byte() * info.codeAlign;
        break;
      case 0x03:
        location += program.Fixed<uint16_t>() * info.codeAlign;
        break;
      case 0x04:
        location += program.Fixed<uint32_t>() * info.codeAlign;
        break;
      case 0x05: {  // offset_extended
        const auto reg = static_cast<unsigned>(program.Unsigned());
        saved_at(reg, static_cast<int64_t>(program.Unsigned()) * info.dataAlign);
        break;
      }
      case 0x11: {  // offset_extended_sf
        const auto reg = static_cast<unsigned>(program.Unsigned());
        saved_at(reg, program.Signed() * info.dataAlign);
        break;
      }
      case 0x06:  // restore_extended
        restore(static_cast<unsigned>(program.Unsigned()));
        break;
      case 0x07: {  // undefined
        const auto reg = static_cast<unsigned>(program.Unsigned());
        if (reg == kReturnAddress) row.returnUndefined = true, row.returnSaved = false;
        if (reg == kRbp) row.unsupported = true;
        break;
      }
      case 0x08: {  // same_value
        const auto reg = static_cast<unsigned>(program.Unsigned());
        if (reg == kRbp) row.rbpSaved = false;
        if (reg == kReturnAddress) row.unsupported = true;
        break;
      }
      case 0x09: {  // register: the value lives in another register
        other_rule(static_cast<unsigned>(program.Unsigned()));
        program.Unsigned();
        break;
      }
      case 0x0a:  // remember_state
        if (depth == kMostRememberedStates) return void(row.unsupported = true);
        remembered[depth++] = row;
        break;
      case 0x0b:  // restore_state; with the frame address rule, which compilers count on after an epilogue
        if (depth == 0) return void(row.unsupported = true);
        row = remembered[--depth];
        break;
      case 0x0c:  // def_cfa
        row.cfaRegister = static_cast<unsigned>(program.Unsigned());
        row.cfaOffset = static_cast<int64_t>(program.Unsigned());
        break;
      case 0x12:  // def_cfa_sf
        row.cfaRegister = static_cast<unsigned>(program.Unsigned());
        row.cfaOffset = program.Signed() * info.dataAlign;
        break;
      case 0x0d:  // def_cfa_register
        row.cfaRegister = static_cast<unsigned>(program.Unsigned());
        break;
      case 0x0e:  // def_cfa_offset
        row.cfaOffset = static_cast<int64_t>(program.Unsigned());
        break;
      case 0x13:  // def_cfa_offset_sf
        row.cfaOffset = program.Signed() * info.dataAlign;
        break;
      case 0x10:    // expression
      case 0x16: {  // val_expression
        other_rule(static_cast<unsigned>(program.Unsigned()));
        program.Skip(program.Unsigned());
        break;
      }
      case 0x14:  // val_offset
        other_rule(static_cast<unsigned>(program.Unsigned()));
        program.Unsigned();
        break;
      case 0x15:  // val_offset_sf
        other_rule(static_cast<unsigned>(program.Unsigned()));
        program.Signed();
        break;
      case 0x2e:  // GNU_args_size
        program.Unsigned();
        break;
      default:  // def_cfa_expression, set_loc and the rest
        row.unsupported = true;
        break;
    }
  }
  if (!program.ok()) row.unsupported = true;
}

// The rule of the frame at `address` (a return address, whose call lies one byte before it), from the tables.
Rule RuleFor(uint64_t address) {
  Rule rule{.address = address};
  DwarfEhBases bases{};
  const auto* fde = static_cast<const uint8_t*>(_Unwind_Find_FDE(reinterpret_cast<void*>(address - 1), &bases));
  if (!fde) return rule.kind = RuleKind::kOutermost, rule;
  Reader body(nullptr, nullptr);
  if (!OpenEntry(fde, body)) return rule;
  const uint8_t* pointer_field = body.at();
  const auto cie_distance = body.Fixed<uint32_t>();
  CommonInfo info;
  if (!body.ok() || !ReadCommonInfo(pointer_field - cie_distance, info) || info.signalFrame) return rule;
  body.SkipPointer(info.pointerEncoding);         // Start: the look-up gave it.
  body.SkipPointer(info.pointerEncoding & 0x0f);  // Range.
  if (info.augmented) body.Skip(body.Unsigned());
  if (!body.ok()) return rule;

  const uint64_t start = reinterpret_cast<uint64_t>(bases.func);
  Row initial;
  RunProgram(info.initial, info, start, UINT64_MAX, initial, initial);
  Row row = initial;
  RunProgram(body, info, start, address, initial, row);
  if (row.unsupported || (row.cfaRegister != kRsp && row.cfaRegister != kRbp)) return rule;
  if (row.returnUndefined) return rule.kind = RuleKind::kOutermost, rule;
  if (!row.returnSaved) return rule;
  rule.kind = RuleKind::kStep;
  rule.cfaRegister = static_cast<uint8_t>(row.cfaRegister);
  rule.cfaOffset = static_cast<int32_t>(row.cfaOffset);
  rule.returnOffset = static_cast<int32_t>(row.returnOffset);
  rule.rbpSaved = row.rbpSaved;
  rule.rbpOffset = static_cast<int32_t>(row.rbpOffset);
  return rule;
}

// How many objects the loader has unloaded: a cached rule may belong to code that is gone.
uint64_t UnloadedObjects() {
  uint64_t unloaded = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t size, void* data) {
        if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof info->dlpi_subs) {
          *static_cast<uint64_t*>(data) = info->dlpi_subs;
        }
        return 1;
      },
      &unloaded);
  return unloaded;
}

struct FullUnwind {
  uint64_t* frames;
  int capacity;
  int count;
  int skip;
};

_Unwind_Reason_Code RecordFrame(_Unwind_Context* context, void* data) {
  auto& walk = *static_cast<FullUnwind*>(data);
  if (walk.skip > 0) return --walk.skip, _URC_NO_REASON;
  if (walk.count >= walk.capacity) return _URC_END_OF_STACK;
  const uint64_t ip = _Unwind_GetIP(context);
  if (!ip) return _URC_END_OF_STACK;
  walk.frames[walk.count++] = ip;
  return _URC_NO_REASON;
}

}  // namespace

struct CachedUnwinder::Rules {
  std::array<Rule, kRuleSlots> slots{};
  uint64_t unloaded = 0;

  // `hit` tells whether the rule was there already.
  const Rule& Find(uint64_t address, bool& hit) {
    // Return addresses differ in their low bits; the shift spreads neighbouring call sites.
    Rule& slot = slots[(address ^ (address >> 10)) & (kRuleSlots - 1)];
    hit = slot.address == address;
    if (!hit) slot = RuleFor(address);
    return slot;
  }
};

CachedUnwinder::CachedUnwinder() : rules_(std::make_unique<Rules>()) { rules_->unloaded = UnloadedObjects(); }
// The rules are let go before the object ends, so that a throw later in the thread's end finds none and unwinds in
// full.
CachedUnwinder::~CachedUnwinder() { rules_.reset(); }

int CachedUnwinder::Backtrace(uint64_t* frames, int capacity) {
  if (capacity <= 0) return 0;
  // A throw from a destructor that runs at thread exit may come after this thread's rules have gone.
  if (rules_) {
    if (const int count = CachedWalk(frames, capacity); count >= 0) return count;
  }
  // A frame that the cached rules cannot follow (a signal frame, an expression, a register elsewhere): the full
  // unwind decides, from the caller on.
  FullUnwind walk{frames, capacity, 0, 1};
  _Unwind_Backtrace(RecordFrame, &walk);
  return walk.count;
}

int CachedUnwinder::CachedWalk(uint64_t* frames, int capacity) {
  if (const uint64_t unloaded = UnloadedObjects(); unloaded != rules_->unloaded) {
    rules_->slots.fill({});
    rules_->unloaded = unloaded;
  }
  // The registers at one instruction of this function, which is walked like a frame whose return address lies just
  // past that instruction; its caller, Backtrace, is walked but not kept, so that the first frame kept is the
  // return address into Backtrace's caller.
  uint64_t instruction = 0, rsp = 0, rbp = 0;
  asm volatile("lea 0(%%rip), %0\n\tmov %%rsp, %1\n\tmov %%rbp, %2" : "=r"(instruction), "=r"(rsp), "=r"(rbp));
  uint64_t address = instruction + 1;

  int count = -1;  // Backtrace's own frame comes first.
  uint64_t hits = 0;
  for (;;) {
    bool hit = false;
    const Rule& rule = rules_->Find(address, hit);
    if (rule.kind == RuleKind::kOutermost) break;
    if (rule.kind != RuleKind::kStep) return -1;
    hits += hit;
    const uint64_t cfa = (rule.cfaRegister == kRsp ? rsp : rbp) + static_cast<int64_t>(rule.cfaOffset);
    // The stack grows down: a caller's frame lies above its callee's, or the tables do not describe this stack.
    if (cfa <= rsp) return -1;
    std::memcpy(&address, reinterpret_cast<const void*>(cfa + rule.returnOffset), sizeof address);
    if (rule.rbpSaved) std::memcpy(&rbp, reinterpret_cast<const void*>(cfa + rule.rbpOffset), sizeof rbp);
    rsp = cfa;
    if (!address) break;
    if (count >= 0) frames[count] = address;
    if (++count == capacity) break;
  }
  hits_ += hits;
  return std::max(count, 0);
}

}  // namespace nettle
