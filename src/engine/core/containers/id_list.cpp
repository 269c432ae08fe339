#include "engine/core/containers/id_list.h"

#include <cstring>

#include "engine/core/containers/id_set.h"
#include "engine/core/text/fixed_string.h"

CIdList::CIdList() { memset(m_ids.GetData(), 0, kCapacity); }

uint8_t CIdList::GetAt(int32_t position) const {
  const uint8_t* id = m_ids.At(position);
  return id ? *id : kIdNone;
}

int32_t CIdList::InsertSorted(uint8_t id) {
  int32_t start = 0;
  int32_t n = m_ids.GetCount();
  while (n > 0) {
    const int32_t half = n / 2;
    if (m_ids[start + half] >= id) {
      n = half;
    } else {
      start += half + 1;
      n -= half + 1;
    }
  }
  uint8_t* slot = m_ids.InsertAt(start);
  if (!slot) return -1;
  *slot = id;
  return start;
}

bool CIdList::InsertFrom(const CIdList& other) {
  // Counted first, so that a list which cannot take them all stays as it was.
  // An identifier the other list holds twice is inserted once.
  CIdList added;
  for (int32_t i = 0; i < other.GetCount(); ++i) {
    const uint8_t id = other.m_ids[i];
    if (!paIdList::Contains(*this, id) && !paIdList::Contains(added, id)) added.m_ids.PushBackOrStop(id);
  }
  if (added.GetCount() > kCapacity - GetCount()) return false;
  for (int32_t i = 0; i < added.GetCount(); ++i) {
    if (InsertSorted(added.m_ids[i]) < 0) paFatalStop();
  }
  return true;
}

bool CIdList::Remove(uint8_t id) {
  const int32_t position = IndexOf(id);
  return position >= 0 && m_ids.RemoveAt(position);
}

int32_t CIdList::IndexOf(uint8_t id) const {
  for (int32_t i = 0; i < m_ids.GetCount(); ++i) {
    if (m_ids[i] == id) return i;
  }
  return -1;
}

void CIdList::CopyFrom(const CIdList& other) {
  if (&other != this) memmove(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(CIdList));
}

CIdSet CIdList::GetIdSet() const {
  CIdSet set;
  for (int32_t i = 0; i < m_ids.GetCount(); ++i) set.Insert(m_ids[i]);
  return set;
}

paString CIdList::ToString() const {
  paFixedString text;
  for (int32_t i = 0; i < m_ids.GetCount(); ++i) text.AppendFormat("[%d]", m_ids[i]);
  return text.ToString();
}

bool paIdList::Contains(const CIdList& list, uint8_t id) { return list.IndexOf(id) >= 0; }
