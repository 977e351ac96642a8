#pragma once
// The class import: the pupils of one class from the registry's semicolon-separated list, added
// to a register. Pupils whose code is new are added, all into one class; pupils already present
// are left alone, not even their class changes. One transaction: the file lands whole or not.

#include "registry/classfile.h"
#include "registry/registryfile.h"
#include "store/store.h"

#include <QDate>
#include <QString>
#include <vector>

namespace registry {

// The parents' text of a row: the father's first name; his surname when it differs from the
// pupil's; " i " and the mother's first name (her name alone when nothing stands before it); her
// surname when it differs from the pupil's. Through repairCroatianLetters.
QString classFileParents(const ClassFileRow& row);

// The rows of a class list read from bytes, refused (RegistryFileError, nothing changed) when the
// file is no class list: the registry's grouped report, or a file without one line of the class
// list's shape (a code, the OIB, the surname and the first name between ";"), or a list whose
// only line is its heading. path names the file in the message.
std::vector<ClassFileRow> readClassList(const QByteArray& bytes, const QString& path);

// Adds a pupil for every row whose code is not empty, not yet in the register (live pupils,
// whatever the filter) and whose OIB column is not the heading "OIB". cls is the class of every
// new pupil (may be empty). The register's filter and current record are kept.
ImportCounts addClassRows(store::Store& store, store::Table& reg, const QString& cls,
                          const std::vector<ClassFileRow>& rows);

// Deletes the register's live pupils whose code is empty (datdel takes the date). One transaction.
int removePupilsWithoutCode(store::Table& reg, const QDate& today);

}  // namespace registry
