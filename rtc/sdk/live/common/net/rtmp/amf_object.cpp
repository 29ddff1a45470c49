/*
 * Stores and looks up the properties of AMF objects and the member names of AMF3 classes. Failed
 * lookups yield shared constants, an invalid property or an empty object, so lookups can be
 * chained without null checks.
 */
#include "rtc/sdk/live/common/net/rtmp/amf.h"

namespace {

// Properties and member names are kept in blocks of this many.
constexpr size_t kGrowth = 16;

// Must run before each push_back: at sizes 0, 16, 32 it makes room for 16 more. That may move the
// elements, so pointers from VykC_AMF_GetProp do not outlive an add.
template <class T>
void Reserve(std::vector<T>& items) {
  if (items.size() % kGrowth == 0) items.reserve(items.size() + kGrowth);
}

const AMFObject kEmptyObject;

}  // namespace

const AVal AV_empty;
const AMFObjectProperty AMFProp_Invalid;

void VykC_AMFProp_GetName(const AMFObjectProperty* property, AVal* name) { *name = property->name; }
void VykC_AMFProp_SetName(AMFObjectProperty* property, const AVal* name) { property->name = *name; }
int32_t VykC_AMFProp_GetType(const AMFObjectProperty* property) { return property->type; }
double VykC_AMFProp_GetNumber(const AMFObjectProperty* property) { return property->number; }
int VykC_AMFProp_GetBoolean(const AMFObjectProperty* property) { return property->number != 0.0 ? 1 : 0; }

void VykC_AMFProp_GetString(const AMFObjectProperty* property, AVal* text) {
  *text = property->type == AMF_STRING ? property->text : AVal{};
}

const AMFObject* VykC_AMFProp_GetObject(const AMFObjectProperty* property) {
  return property->type == AMF_OBJECT ? &property->object : &kEmptyObject;
}

bool VykC_AMFProp_IsValid(const AMFObjectProperty* property) { return property->type != AMF_INVALID; }

void VykC_AMF_AddProp(AMFObject* object, AMFObjectProperty property) {
  Reserve(object->props);
  object->props.push_back(std::move(property));
}

int VykC_AMF_CountProp(const AMFObject* object) { return static_cast<int>(object->props.size()); }

// An index of 0 or more decides alone and the name is ignored. With a negative index the first
// property of that name wins, and a null name matches nothing.
const AMFObjectProperty* VykC_AMF_GetProp(const AMFObject* object, const AVal* name, int index) {
  if (index >= 0)
    return index < VykC_AMF_CountProp(object) ? &object->props[static_cast<size_t>(index)] : &AMFProp_Invalid;
  for (const AMFObjectProperty& property : object->props) {
    if (name && property.name == *name) return &property;
  }
  return &AMFProp_Invalid;
}

void VykC_AMF3CD_AddProp(Amf3ClassDefinition* definition, const AVal* name) {
  Reserve(definition->members);
  definition->members.push_back(*name);
}

AVal VykC_AMF3CD_GetProp(const Amf3ClassDefinition* definition, int index) {
  return index >= 0 && static_cast<size_t>(index) < definition->members.size()
             ? definition->members[static_cast<size_t>(index)]
             : AV_empty;
}

// The type picks which fields to clear, so it is overwritten last. The name is left in place.
void VykC_AMFProp_Reset(AMFObjectProperty* property) {
  if (property->type == AMF_OBJECT) {
    VykC_AMF_Reset(&property->object);
  } else {
    property->number = 0;
    property->text = {};
  }
  property->type = AMF_INVALID;
}

// Nested objects are reset first, through the mutual recursion with VykC_AMFProp_Reset.
void VykC_AMF_Reset(AMFObject* object) {
  for (AMFObjectProperty& property : object->props) VykC_AMFProp_Reset(&property);
  object->props = {};
}

void VykC_AMF_Dump(const AMFObject*) {}
void VykC_AMFProp_Dump(const AMFObjectProperty*) {}
