#include "engine/render/user_content_censoring.h"

namespace {

bool s_censoringAll = false;
// Interned at start-up as the empty string; released at exit.
paString s_placeholder;

}  // namespace

bool paUserContentCensoring::IsCensoringAll() { return s_censoringAll; }
void paUserContentCensoring::SetCensoringAll(bool censor) { s_censoringAll = censor; }

const paString& paUserContentCensoring::GetPlaceholder() { return s_placeholder; }
void paUserContentCensoring::SetPlaceholder(const paString& placeholder) { s_placeholder = placeholder; }
