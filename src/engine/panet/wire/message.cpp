#include "engine/panet/wire/message.h"

int32_t CMessage::GetTypeId() const { return -1; }

paString CMessage::GetTypeName() const { return paString::FromCString("CMessage"); }
