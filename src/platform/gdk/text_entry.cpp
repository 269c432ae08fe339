#include "platform/gdk/text_entry.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/gdk/async_call.h"
#include "platform/gdk/system_ui_control.h"

namespace platform::gdk {

namespace {

struct TextEntryService {
  std::mutex mutex;
  bool scripted = false;
  system_ui_control::TextEntryAnswer answer = system_ui_control::TextEntryAnswer::Dismissed;
  std::string answerText;
  Result answerResult = kFailed;
  int32_t requestCount = 0;
  system_ui_control::TextEntryRequest lastRequest;
};

TextEntryService& TextEntry() {
  static TextEntryService service;
  return service;
}

}  // namespace

Result ShowTextEntryAsync(AsyncBlock* block, const char* title, const char* description, const char* defaultText,
                          TextInputScope scope, uint32_t maxTextLength) {
  if (!block || !block->queue || !title || !description || !defaultText) return kInvalidArgument;
  TextEntryService& service = TextEntry();
  system_ui_control::TextEntryAnswer answer = system_ui_control::TextEntryAnswer::Dismissed;
  std::string text;
  Result answerResult = kFailed;
  {
    std::lock_guard<std::mutex> lock(service.mutex);
    ++service.requestCount;
    service.lastRequest = {title, description, defaultText, static_cast<uint32_t>(scope), maxTextLength};
    if (service.scripted) {
      answer = service.answer;
      text = service.answerText;
      answerResult = service.answerResult;
      service.scripted = false;
    }
  }
  if (answer == system_ui_control::TextEntryAnswer::StartRefused) return answerResult;
  fprintf(stderr, "%s: %s\n", title, description);
  switch (answer) {
    case system_ui_control::TextEntryAnswer::Typed:
      return async_call::Begin(block, async_call::Kind::TextEntry, kOk, std::move(text));
    case system_ui_control::TextEntryAnswer::Failed:
      return async_call::Begin(block, async_call::Kind::TextEntry, answerResult, {});
    default:
      return async_call::Begin(block, async_call::Kind::TextEntry, kAborted, {});
  }
}

Result ShowTextEntryResultSize(AsyncBlock* block, uint32_t* resultSize) {
  if (!resultSize) return kInvalidArgument;
  Result outcome = kOk;
  std::string text;
  if (!async_call::ReadCompleting(block, async_call::Kind::TextEntry, &outcome, &text) || !Succeeded(outcome)) {
    return kInvalidArgument;
  }
  *resultSize = static_cast<uint32_t>(text.size() + 1);
  return kOk;
}

Result ShowTextEntryResult(AsyncBlock* block, uint32_t bufferSize, char* buffer, uint32_t* used) {
  if (!buffer) return kInvalidArgument;
  Result outcome = kOk;
  std::string text;
  if (!async_call::ReadCompleting(block, async_call::Kind::TextEntry, &outcome, &text) || !Succeeded(outcome)) {
    return kInvalidArgument;
  }
  if (bufferSize < text.size() + 1) return kBufferTooSmall;
  memcpy(buffer, text.c_str(), text.size() + 1);
  if (used) *used = static_cast<uint32_t>(text.size() + 1);
  return kOk;
}

namespace system_ui_control {

void ResetTextEntry() {
  TextEntryService& service = TextEntry();
  std::lock_guard<std::mutex> lock(service.mutex);
  service.scripted = false;
  service.requestCount = 0;
  service.lastRequest = {};
}

void ScriptNextTextEntry(TextEntryAnswer answer, const std::string& text, Result result) {
  TextEntryService& service = TextEntry();
  std::lock_guard<std::mutex> lock(service.mutex);
  service.scripted = true;
  service.answer = answer;
  service.answerText = text;
  service.answerResult = result;
}

int32_t TextEntryRequestCount() {
  TextEntryService& service = TextEntry();
  std::lock_guard<std::mutex> lock(service.mutex);
  return service.requestCount;
}

TextEntryRequest LastTextEntryRequest() {
  TextEntryService& service = TextEntry();
  std::lock_guard<std::mutex> lock(service.mutex);
  return service.lastRequest;
}

}  // namespace system_ui_control

}  // namespace platform::gdk
