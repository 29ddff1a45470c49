/*
 * Serves a small document site whose state is a map of published documents and a list of session
 * values. Publish and SignIn change that state under the service's lock, and the handlers read it.
 * A visitor without a known session gets one from the desktop page, while the slide page and the
 * player send such a visitor to the blank page. The player turns a stored document into JSON and
 * puts it into a page read from the source tree.
 */
#include "tests/service/courseware/online_slides.h"

#include <json/writer.h>

#include <algorithm>

#include "tests/service/core/text.h"
#include "tests/support/home.h"

namespace service {

namespace {

constexpr int kSlideHeight = 1080;
constexpr char kDocumentMark[] = "/*DOCUMENT*/null";

std::string PlayerPage() {
  return test_support::ReadFile(test_support::SourcePath("tests/service/courseware/slide_player.html"));
}

}  // namespace

OnlineSlides::OnlineSlides(LocalService& service) : service_(service) {
  // The handlers capture this, so the object must outlive every request the service may still
  // route to them.
  service.http().Route(kHost, "/desktop/", [this](const Request& request) { return Desktop(request); });
  service.http().Route(kHost, "/slide/*", [this](const Request& request) {
    if (!SignedIn(request)) return Response::Redirect("/blankpage");
    return Response::Html("<!doctype html><meta charset=utf-8><title>slide</title><body>");
  });
  service.http().Route(kHost, "/meetingroom/slide/player", [this](const Request& request) { return Player(request); });
  service.http().Route(kHost, "/blankpage", [](const Request&) {
    return Response::Html("<!doctype html><meta charset=utf-8><title>登录</title><body>请先登录文档</body>");
  });
}

std::string OnlineSlides::Publish(const std::string& title, std::vector<std::string> colours, int width) {
  const auto lock = service_.Lock();
  std::string id = RandomHex(8);
  documents_[id] = {title, std::move(colours), width};
  return id;
}

std::string OnlineSlides::SignIn() {
  const auto lock = service_.Lock();
  return sessions_.emplace_back(RandomHex(16));
}

bool OnlineSlides::SignedIn(const Request& request) const {
  const std::string session = request.Cookie(kSessionCookie);
  return !session.empty() && std::ranges::find(sessions_, session) != sessions_.end();
}

// Runs under the service's lock, as every handler does.
Response OnlineSlides::Desktop(const Request& request) {
  std::string page = "<!doctype html><meta charset=utf-8><title>我的文档</title><body><h1>我的文档</h1><ul>";
  for (const auto& [id, document] : documents_)
    page += "<li><a href=\"/slide/" + id + "\">" + MarkupEscaped(document.title) + "</a></li>";
  page += "</ul></body>";
  Response response = Response::Html(std::move(page));
  if (!SignedIn(request)) {
    // The service's own login, which the picker keeps between its openings.
    response.headers.emplace_back("Set-Cookie", std::string(kSessionCookie) + "=" +
                                                    sessions_.emplace_back(RandomHex(16)) + "; Domain=" + kHost +
                                                    "; Path=/; Secure");
  }
  return response;
}

Response OnlineSlides::Player(const Request& request) const {
  if (!SignedIn(request)) return Response::Redirect("/blankpage");
  const auto found = documents_.find(request.Parameter("docId"));
  if (found == documents_.end() || request.Parameter("sceneSource") != "tobplayer") return Response::Status(404);

  Json::Value document;
  document["title"] = found->second.title;
  document["width"] = found->second.width;
  document["height"] = kSlideHeight;
  // Without colours the loop body never runs, and the JSON has no "colours" member at all.
  for (const std::string& colour : found->second.colours) document["colours"].append(colour);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  std::string page = PlayerPage();
  // The mark includes its "null", so the JSON replaces a whole expression. The page must contain
  // the mark: otherwise find gives npos and replace throws std::out_of_range.
  page.replace(page.find(kDocumentMark), std::char_traits<char>::length(kDocumentMark),
               Json::writeString(writer, document));
  return Response::Html(page);
}

}  // namespace service
