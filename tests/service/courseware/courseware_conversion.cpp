/*
 * Takes conversion requests over HTTP, lets one worker thread carry them out, and serves the
 * results. A job enters the map and the queue in Convert, is moved through its states by Work, and
 * is read by later polls of Convert. Finished files land in the packages map, which Download
 * serves and SetLesson checks before it stores a lesson for QueryTerm. Handlers and worker share
 * all this under the service's lock.
 */
#include "tests/service/courseware/courseware_conversion.h"

#include <algorithm>

#include "tests/service/accounts/site_reply.h"
#include "tests/service/core/text.h"
#include "tests/service/courseware/presentation_converter.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/service/messaging/logins.h"
#include "tests/support/home.h"

namespace service {

namespace {

namespace fs = std::filesystem;

constexpr int kRefused = 1;
constexpr char kPackagePath[] = "/h5ppt/";

bool IsNumber(const std::string& text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

Response Refusal(const std::string& message) {
  Json::Value result;
  result["msg"] = message;
  return SiteResult(result, kRefused);
}

// The path of an address, which is how the storage keeps its objects.
std::string PathOf(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const size_t path = url.find('/', scheme + 3);
  return path == std::string::npos ? std::string() : url.substr(path, url.find_first_of("?#", path) - path);
}

// The last part of a name that the client gave, so that it never leaves the work folder.
fs::path SafeName(const std::string& name) {
  // "../../a.pptx" becomes "a.pptx". A name that ends in a slash has no last part and gets the
  // default.
  const fs::path last = fs::path(name).filename();
  return last.empty() || last == "." || last == ".." ? fs::path("presentation.pptx") : last;
}

}  // namespace

CoursewareConversion::CoursewareConversion(LocalService& service) : service_(service) {
  HttpServer& http = service.http();
  // Wraps a handler so that it runs only for a request with a known login; others get the
  // login-expired reply.
  const auto forUser = [&logins = service.Use<Logins>()](Response (CoursewareConversion::*handler)(const Request&),
                                                         CoursewareConversion* self) {
    return [&logins, handler, self](const Request& request) {
      return logins.Identify(request) ? (self->*handler)(request) : SiteLoginExpired();
    };
  };
  service.Use<ObjectStorage>();
  http.Route("*", "/cgi-bin/convertProxy", forUser(&CoursewareConversion::Convert, this));
  http.Route("*", "/cgi-bin/setLessonPPT", forUser(&CoursewareConversion::SetLesson, this));
  http.Route("*", "/cgi-bin/queryTermPPTInfo", forUser(&CoursewareConversion::QueryTerm, this));
  // Not wrapped in the login check, because the download signature decides here.
  http.Route("*", std::string(kPackagePath) + "*", [this](const Request& request) { return Download(request); });
  // Started last, as Work uses the storage and the members at once.
  worker_ = std::thread([this] { Work(); });
}

CoursewareConversion::~CoursewareConversion() {
  {
    // Setting the flag under the lock keeps it from slipping in between the worker's check and its
    // sleep, where the wake-up would be lost. The lock must be free again before the join, since
    // Work needs it to return.
    const auto lock = service_.Lock();
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

Response CoursewareConversion::Convert(const Request& request) {
  const std::string id = request.Parameter("id");
  if (id.empty()) return Refusal("id is required");
  // A poll only reads the job. The outer state tells how far it is, and once it is converted the
  // inner one is 0 for success or the failure code.
  if (request.Parameter("is_query") == "1") {
    const auto job = jobs.find(id);
    if (job == jobs.end()) return Refusal("no such conversion");
    Json::Value result;
    result["state"] = static_cast<int>(job->second.state);
    if (job->second.state == State::kConverted) {
      Json::Value& converted = result["convert_result"];
      converted["state"] = job->second.node;
      if (job->second.node == 0) {
        converted["pdf_url"] = job->second.pdfUrl;
        converted["h5_url"] = job->second.packageUrl;
        converted["pdf_name"] = SafeName(job->second.fileName).stem().string() + ".pdf";
        converted["pdf_size"] = std::to_string(job->second.pdfSize);
      } else {
        converted["msg"] = job->second.failure;
      }
    }
    return SiteResult(result);
  }

  Job job;
  job.site = request.host;
  job.termId = request.Parameter("termid");
  job.csid = request.Parameter("csid");
  job.presentation = PathOf(request.Parameter("file_url"));
  job.fileName = request.Parameter("file_name");
  if (!IsNumber(job.termId) || !IsNumber(job.csid)) return Refusal("termid and csid must be numbers");
  // Holds for finished, failed and turned-away jobs too, as none of them leaves the map here. A
  // retry needs a new id.
  if (jobs.contains(id)) return Refusal("the id is taken");
  const auto& objects = service_.Use<ObjectStorage>().objects;
  const auto upload = objects.find(job.presentation);
  if (upload == objects.end()) return Refusal("no such upload");
  // Hex gives lower case, so the client's digest is lowered to match either spelling.
  if (Lowered(request.Parameter("file_md5")) != Hex(Digest("MD5", upload->second)))
    return Refusal("file_md5 does not match the upload");
  // The job being converted has already left the queue, so a limit of 8 allows nine unfinished
  // ones. A job over the limit still gets a normal reply, and the client learns of it by polling.
  if (queue_.size() >= longest_queue) {
    job.state = State::kQueueTooLong;
  } else {
    // Queued before the job is in the map, which relies on the service's lock being held: Work
    // looks the id up with at(), which throws if it is missing.
    queue_.push_back(id);
    wake_.notify_all();
  }
  jobs.emplace(id, std::move(job));
  Json::Value result;
  result["id"] = id;
  return SiteResult(result);
}

Response CoursewareConversion::SetLesson(const Request& request) {
  Lesson lesson{request.Parameter("csid"),    request.Parameter("ppt_url"),  request.Parameter("h5_url"),
                request.Parameter("pdf_url"), request.Parameter("pdf_name"), request.Parameter("pdf_size")};
  const std::string term = request.Parameter("term_id");
  if (!IsNumber(term) || !IsNumber(lesson.csid)) return Refusal("term_id and csid must be numbers");
  // Compares the path alone, so the package must still be in the map, whatever host the address
  // names.
  if (!packages.contains(PathOf(lesson.packageUrl))) return Refusal("h5_url names no converted package");
  // The key is read before the assignment moves the strings out of `lesson`. A second call for the
  // same csid replaces the first.
  terms[term][lesson.csid] = std::move(lesson);
  return SiteResult(Json::Value(Json::objectValue));
}

Response CoursewareConversion::QueryTerm(const Request& request) {
  const std::string term = request.Parameter("term_id");
  const std::string csid = request.Parameter("csid");
  if (!IsNumber(term)) return Refusal("term_id must be a number");
  Json::Value result;
  result["rpt_lesson_list"] = Json::arrayValue;
  // An unknown term gets an empty entry here and so an empty list, not a refusal.
  for (const auto& [id, lesson] : terms[term]) {
    if (!csid.empty() && csid != id) continue;
    Json::Value item;
    item["csid"] = static_cast<Json::UInt64>(std::stoull(lesson.csid));
    item["ppt_url"] = lesson.pptUrl;
    item["h5_url"] = lesson.packageUrl;
    item["pdf_url"] = lesson.pdfUrl;
    item["pdf_name"] = lesson.pdfName;
    item["pdf_size"] = lesson.pdfSize;
    result["rpt_lesson_list"].append(item);
  }
  return SiteResult(result);
}

// A converted file goes only to who holds a download signature, which it uses up.
Response CoursewareConversion::Download(const Request& request) {
  if (request.method != "GET") return Response::Status(405);
  // Redeemed before the lookup, so a request for a missing file spends its signature as well.
  if (!service_.Use<ObjectStorage>().Redeem(request.Parameter("sign"))) return Response::Status(403);
  const auto file = packages.find(PercentDecoded(request.path));
  return file == packages.end() ? Response::Status(404) : Response::Content("application/octet-stream", file->second);
}

// Worker thread. The service's lock is held except while a presentation converts.
void CoursewareConversion::Work() {
  auto lock = service_.Lock();
  // The serial also rises after a failure, so no two conversions share a work folder or a package
  // path.
  for (int serial = 1;; ++serial) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Checked ahead of the queue, so jobs still waiting at shutdown are left unconverted.
    if (stopping_) return;
    const std::string id = queue_.front();
    queue_.pop_front();
    Job& job = jobs.at(id);
    job.state = State::kConverting;
    const fs::path work = service_.folder() / "conversion" / std::to_string(serial);
    const fs::path input = work / SafeName(job.fileName);
    // Written out while the lock is held, because the storage's objects are shared; the conversion
    // then needs only the file.
    test_support::WriteFile(input, service_.Use<ObjectStorage>().objects.at(job.presentation));
    const std::string title = input.stem().string();
    lock.unlock();
    std::string failure;
    const auto converted = ConvertPresentation(input, title, work, failure);
    lock.lock();
    // Looked up afresh, as other threads could use the map while the lock was released.
    Job& done = jobs.at(id);
    // Set for failures too, with node telling them apart. No poll sees the half-filled job, since
    // the lock stays held until the next wait or conversion.
    done.state = State::kConverted;
    if (!converted) {
      done.node = kConversionFailed;
      done.failure = failure;
      continue;
    }
    // On the site that the client asked.
    const std::string folder = kPackagePath + std::to_string(serial) + "/";
    packages[folder + "package.zip"] = test_support::ReadFile(converted->package);
    // The reference is to the string in the map, so its size is read without copying the PDF. The
    // first conversion's file is "/h5ppt/1/courseware.pdf".
    const std::string& pdf = packages[folder + "courseware.pdf"] = test_support::ReadFile(converted->pdf);
    done.pdfSize = pdf.size();
    done.packageUrl = "https://" + done.site + folder + "package.zip";
    done.pdfUrl = "https://" + done.site + folder + "courseware.pdf";
  }
}

}  // namespace service
