/*
 * Plays a crash-report server for one upload route. A request is unwrapped layer by layer: a
 * length prefix, an envelope document, an attribute map, a package record and a gzipped inner
 * document. The decoded upload is stored first, and only then does the chosen answer decide the
 * reply, so refused and stalled uploads are stored too. Replies are wrapped in the same layers in
 * reverse, without the compression. The answer, the strategy and the stored uploads are shared
 * with the test's thread, so the public methods that touch them take the service's lock.
 */
#include "tests/service/crash/crash_reports.h"

#include <zlib.h>

#include <chrono>

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr size_t kMostInflated = size_t{64} << 20;
constexpr size_t kMostUploads = 500;
constexpr int kCrashCommand = 631, kAnalyticsCommand = 641, kStrategyCommand = 510;

std::optional<std::string> Gunzip(std::string_view bytes) {
  z_stream stream{};
  // 31 is 15 + 16: the largest window, and a gzip wrapper required, so plain zlib data fails.
  if (inflateInit2(&stream, 31) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char chunk[16384];
  int result = Z_OK;
  // The cap is checked between chunks, so the output can pass 64 MiB by less than one chunk.
  // Stopping there leaves Z_OK, and a truncated stream ends with Z_BUF_ERROR; both give nothing
  // below, since only Z_STREAM_END counts as success.
  while (result == Z_OK && out.size() < kMostInflated) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
    if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

// The one record of an attribute value: a document whose field 0 is that record.
std::optional<KyteValue> AttributeRecord(const KyteValue& attributes, const std::string& name) {
  for (const auto& [key, inner] : attributes.map) {
    // An attribute maps its name to a map with a single entry, from a type name to the record's
    // bytes. The type name is not checked.
    if (key.text != name || inner.map.size() != 1) continue;
    const auto document = ReadKyte(inner.map[0].second.text);
    if (!document || document->empty() || (*document)[0].second.kind != KyteValue::kRecord) return std::nullopt;
    return (*document)[0].second;
  }
  return std::nullopt;
}

// Fields that are absent come out as empty texts, zeros or empty maps, so a partial record is
// still kept.
CrashReports::Record ReadRecord(const KyteValue& value) {
  CrashReports::Record record;
  record.type = value.Text(0);
  record.crashTime = value.Integer(1);
  record.expName = value.Text(2);
  record.expMessage = value.Text(3);
  record.expAddr = value.Text(4);
  record.crashThread = value.Text(5);
  record.callStack = value.Text(6);
  record.allStacks = value.TextMap(7);
  record.expuid = value.Text(8);
  record.userid = value.Text(11);
  record.deviceId = value.Text(12);
  if (const KyteValue* images = value.Field(14)) {
    for (const KyteValue& image : images->list) {
      // An image's end address is not a field of its own but the entry "A39" in the map at tag 5.
      const auto values = image.TextMap(5);
      const auto end = values.find("A39");
      record.libInfos.push_back({image.Text(0), image.Text(2), image.Text(3), end == values.end() ? "" : end->second});
    }
  }
  if (const KyteValue* attaches = value.Field(16)) {
    // Attachments are keyed by tag 1, so a later one with the same key replaces the earlier.
    for (const KyteValue& attachment : attaches->list) record.attachments[attachment.Text(1)] = attachment.Text(2);
  }
  record.valueMap = value.TextMap(17);
  record.userMap = value.TextMap(18);
  return record;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The key is drawn afresh for each instance and handed to the client through the settings.
CrashReports::CrashReports(LocalService& service) : service_(service), key_(RandomHex(4)) {
  service.SetSetting("crash_report_host", "qorra.quillon.test");
  service.SetSetting("crash_strategy_key", key_);
  service.http().Route("qorra.quillon.test", "/analytics/qorrasync", std::bind_front(&CrashReports::Take, this));
}

void CrashReports::SetAnswer(Answer answer) {
  const auto lock = service_.Lock();
  answer_ = answer;
}

void CrashReports::SendStrategy(std::string bytes) {
  const auto lock = service_.Lock();
  strategy_ = std::move(bytes);
}

std::vector<CrashReports::Upload> CrashReports::Received() const {
  // Returns a copy, so a caller can go through it while further uploads arrive.
  const auto lock = service_.Lock();
  return received_;
}

std::vector<CrashReports::Record> CrashReports::CrashRecords() const {
  std::vector<Record> records;
  // Received takes the lock, so none is taken here.
  for (const Upload& upload : Received()) {
    if (upload.cmd == kCrashCommand) records.insert(records.end(), upload.records.begin(), upload.records.end());
  }
  return records;
}

std::string CrashReports::StrategyDocument(bool enable, const std::map<std::string, std::string>& values,
                                           int64_t updateTime) {
  KyteWriter strategy;
  strategy.Integer(0, enable).Integer(1, 1).Integer(2, 1).TextMap(6, values).Integer(7, updateTime);
  return strategy.bytes();
}

Response CrashReports::Take(const Request& request) {
  if (request.method != "POST") return Response::Status(405);
  for (const char* header : {"platformid", "prodid", "cmd", "appver", "bundleid", "sdkver"}) {
    // An empty "appver" passes; the other five must have a value.
    if (request.Header(header).empty() && std::string(header) != "appver") return Response::Status(400, "identity");
  }
  const std::string& body = request.body;
  if (body.size() < 4) return Response::Status(400, "short");
  // The big-endian prefix counts its own four bytes: a body of 260 bytes starts with 00 00 01 04.
  const uint32_t declared = static_cast<uint8_t>(body[0]) << 24 | static_cast<uint8_t>(body[1]) << 16 |
                            static_cast<uint8_t>(body[2]) << 8 | static_cast<uint8_t>(body[3]);
  if (declared != body.size()) return Response::Status(400, "length");
  const auto envelope = ReadKyte(std::string_view(body).substr(4));
  if (!envelope) return Response::Status(400, "not a packet");
  // ReadKyte returns bare fields; putting them in a record gives access to the lookups by tag.
  KyteValue packet;
  packet.kind = KyteValue::kRecord;
  packet.fields = *envelope;
  if (packet.Text(5) != "QorraServer" || packet.Text(6) != "sync") return Response::Status(400, "servant");
  // Tag 7 holds the bytes of another document, whose first field is the attribute map.
  const auto attributes = ReadKyte(packet.Text(7));
  if (!attributes || attributes->empty()) return Response::Status(400, "attributes");
  const auto request_package = AttributeRecord((*attributes)[0].second, "detail");
  if (!request_package) return Response::Status(400, "detail");

  Upload upload;
  upload.headers = request.headers;
  upload.cmd = request_package->Integer(6);
  upload.prodId = request_package->Text(1);
  upload.version = request_package->Text(3);
  upload.sdkVer = request_package->Text(5);
  upload.deviceId = request_package->Text(14);
  upload.strategyTime = request_package->Integer(12);
  if (upload.prodId.empty() || request_package->Integer(0) != 4) return Response::Status(400, "package");
  const auto inner = Gunzip(request_package->Text(7));
  if (!inner) return Response::Status(400, "payload");
  const auto document = ReadKyte(*inner);
  if (!document) return Response::Status(400, "record");
  KyteValue record;
  record.kind = KyteValue::kRecord;
  record.fields = *document;
  // Crash records are a list at tag 0 and analytics summaries one at tag 3. An upload lacking its
  // list is still accepted, with nothing in it.
  if (upload.cmd == kCrashCommand) {
    if (const KyteValue* list = record.Field(0)) {
      for (const KyteValue& item : list->list) upload.records.push_back(ReadRecord(item));
    }
  } else if (upload.cmd == kAnalyticsCommand) {
    if (const KyteValue* list = record.Field(3)) {
      for (const KyteValue& item : list->list) {
        upload.summaries.push_back({item.Integer(0), item.Integer(1), item.Text(2), item.Text(4), item.TextMap(5)});
      }
    }
  } else {
    return Response::Status(400, "command");
  }
  received_.push_back(std::move(upload));
  // The 501st upload pushes out the oldest, which bounds the memory used.
  if (received_.size() > kMostUploads) received_.erase(received_.begin());

  if (answer_ == Answer::kHang) return Response::Stall();
  Response response = Response::Status(200);
  response.headers.emplace_back("Nettle-Version", "nettle/2.6");
  if (answer_ == Answer::kNoContent) {
    response.headers.emplace_back("nstat", "7");
    return response;
  }
  KyteWriter reply;
  // A refusal is told by the 1 at tag 0; the HTTP status stays 200. Tag 1 names the strategy
  // command only when there are strategy bytes to carry.
  reply.Integer(0, answer_ == Answer::kRefuse ? 1 : 0).Integer(1, strategy_.empty() ? 0 : kStrategyCommand);
  if (!strategy_.empty()) reply.Bytes(2, strategy_);
  reply.Text(3, "10.0.0.1").Integer(4, NowMs()).Text(5, "ok");
  KyteWriter value;
  value.Record(0, reply);
  KyteWriter attribute_set;
  attribute_set.Attribute(0, "detail", "qorra.ResponsePkg", value.bytes());
  KyteWriter envelope_out;
  envelope_out.Integer(1, 2).Integer(2, 0).Integer(3, 0).Integer(4, 0).Text(5, "QorraServer").Text(6, "sync");
  envelope_out.Bytes(7, attribute_set.bytes()).Integer(8, 0).TextMap(9, {}).TextMap(10, {});
  // Four bytes are reserved first so that out.size() already includes the prefix. They are filled
  // in once the length is known, highest byte first.
  std::string out(4, '\0');
  out += envelope_out.bytes();
  const uint32_t size = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(size >> (24 - 8 * i));
  response.body = std::move(out);
  return response;
}

}  // namespace service
