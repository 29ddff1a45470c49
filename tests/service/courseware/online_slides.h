#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/service/local_service.h"

namespace service {

// The online-document service's slides: the desktop "/desktop/" that signs a visitor in with the session cookie and
// links every document, a document's page "/slide/<id>", the player that shows it page by page with its
// `slideHelper`, and "/blankpage", where a visitor without the service's own login cookie lands.
class OnlineSlides {
 public:
  static constexpr char kHost[] = "docs.quillon.test";
  static constexpr char kSessionCookie[] = "zoq_doc_session";

  explicit OnlineSlides(LocalService& service);

  // One colour ("#rrggbb") for each page. A slide 1440 pixels wide is 4:3, one 1920 wide 16:9.
  std::string Publish(const std::string& title, std::vector<std::string> colours, int width = 1920);
  // The value of the session cookie that lets a visitor see the documents.
  std::string SignIn();

 private:
  struct Document {
    std::string title;
    std::vector<std::string> colours;
    int width = 0;
  };

  bool SignedIn(const Request& request) const;
  Response Desktop(const Request& request);
  Response Player(const Request& request) const;

  LocalService& service_;
  std::map<std::string, Document> documents_;
  std::vector<std::string> sessions_;
};

}  // namespace service
