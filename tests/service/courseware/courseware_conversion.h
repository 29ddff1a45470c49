#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <string>
#include <thread>

#include "tests/service/local_service.h"

namespace service {

// The conversion CGIs of the teacher's site: an uploaded presentation is converted into a web-courseware package on
// a worker thread of its own, one after the other; the client polls the conversion, fetches the package with a
// download signature and stores the result with the lesson, whose term's list then names it.
class CoursewareConversion {
 public:
  // "result"."state" of a poll.
  enum class State { kQueued = 1, kConverting = 2, kConverted = 3, kQueueTooLong = 5 };
  // "convert_result"."state" of a conversion that failed.
  static constexpr int kConversionFailed = 1001;

  struct Job {
    std::string site;  // The host that the client asked.
    std::string termId;
    std::string csid;
    std::string presentation;  // The storage's path of the uploaded file.
    std::string fileName;
    State state = State::kQueued;
    int node = 0;
    std::string failure;
    std::string pdfUrl;
    std::string packageUrl;
    size_t pdfSize = 0;
  };

  struct Lesson {
    std::string csid;
    std::string pptUrl;
    std::string packageUrl;
    std::string pdfUrl;
    std::string pdfName;
    std::string pdfSize;
  };

  explicit CoursewareConversion(LocalService& service);
  ~CoursewareConversion();

  // All of these under the service's lock.
  // Conversions taken beyond this many waiting ones are refused as a queue too long.
  size_t longest_queue = 8;
  std::map<std::string, Job> jobs;                             // By the client's task id.
  std::map<std::string, std::map<std::string, Lesson>> terms;  // By term id, then csid.
  std::map<std::string, std::string> packages;                 // Converted files by path.

 private:
  Response Convert(const Request& request);
  Response SetLesson(const Request& request);
  Response QueryTerm(const Request& request);
  Response Download(const Request& request);
  void Work();

  LocalService& service_;
  std::deque<std::string> queue_;
  std::condition_variable_any wake_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace service
