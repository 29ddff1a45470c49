/*
 * Gives an engine its own thread and brings calls from other threads to it. Each request is queued
 * at once and matched by one posted StartOldest, while cancelling posts a task and waits for it.
 * Tasks hold a share of the engine, so it can outlive the client until the last of them is gone.
 */
#include "platform/net/http_client.h"

#include "platform/net/http/engine.h"
#include "platform/task/event.h"
#include "platform/task/thread.h"

namespace platform::net {

struct HttpClient::State {
  RequestId Send(http::Engine::Submission submission) {
    // Once submitted, the request may end at any moment, and its callback destroy the client.
    const task::RunnerPtr runner = thread.runner();
    const auto kept = engine;
    const RequestId id = kept->Submit(std::move(submission));
    runner->Post([kept] { kept->StartOldest(); });
    return id;
  }

  const std::shared_ptr<http::Engine> engine;
  task::Thread thread{"http"};
};

HttpClient::HttpClient(HttpOptions options) : state_(new State{std::make_shared<http::Engine>(std::move(options))}) {}

HttpClient::~HttpClient() {
  // Waits, so that no callback comes once the destructor has returned; the posted task then takes
  // down the pool on the thread that made it.
  CancelAll();
  // In a task of its own, because this may be one of the engine's callbacks.
  state_->thread.Post([engine = state_->engine] { engine->ShutDown(); });
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, UniqueFunction<void(HttpResponse)> on_done) {
  return state_->Send({std::move(request), {.on_done = std::move(on_done)}});
}

HttpClient::RequestId HttpClient::SendStreamed(HttpRequest request, HttpStreamHandlers handlers) {
  return state_->Send({.request = std::move(request), .handlers = std::move(handlers), .streamed = true});
}

void HttpClient::Cancel(RequestId id) {
  state_->thread.PostAndWait([engine = state_->engine, id] { engine->Cancel(id); });
}

void HttpClient::CancelAll() {
  state_->thread.PostAndWait([engine = state_->engine] { engine->CancelAll(); });
}

HttpResponse HttpFetch(HttpRequest request, HttpOptions options) {
  // Declared before the client, and so destroyed after it, because the callback writes to both by
  // reference.
  HttpResponse response;
  task::Event answered;
  HttpClient client(std::move(options));
  client.Send(std::move(request), [&](HttpResponse answer) {
    response = std::move(answer);
    answered.Signal();
  });
  answered.Wait();
  return response;
}

}  // namespace platform::net
