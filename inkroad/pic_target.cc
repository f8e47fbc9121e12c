#include "inkroad/pic_target.h"

#include "naming/names.h"
#include "platform/file_name_compare.h"
#include "platform/folder_separators.h"

namespace psion {

Status LookAtPicTarget(const std::string& pic, PicTarget& target) {
  target = PicTarget{};
  target.pic = pic;
  const SplitName split = SplitPath(pic, FolderSeparators());
  target.name = split.file;
  // "." after the folder part names the folder itself on both systems,
  // also after a drive's ":" or a separator ("C:.", "/.").
  FileFacts facts;
  PSION_TRY(LookAtFile(std::string(split.folder) + ".", facts, Where::Here()));
  target.folder_known = facts.exists && facts.kind == FileKind::kFolder;
  target.folder = facts.id;
  return Status::Ok();
}

bool SameTarget(const PicTarget& a, const PicTarget& b) {
  if (!a.folder_known || !b.folder_known) return a.pic == b.pic;
  return a.folder == b.folder && SameNameInFolder(a.name, b.name);
}

}  // namespace psion
