#include "engine/save/save_job_location.h"

#include "engine/save/save_descriptor.h"

bool paSaveLocateJobFiles(const paString& productName, const CSaveDescriptor& descriptor, paSaveLocation& where,
                          paErrorInfo& error) {
  paFixedString root;
  return paSaveRootFolder(productName.GetText(), nullptr, root, error) &&
         paSaveLocate(root.GetText(), descriptor.m_mountName.GetText(), descriptor.m_fileName.GetText(), where,
                      error);
}
