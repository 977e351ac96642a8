/*
 * Writes a five-part .xlsx archive from XML held in the code and reads its sheet part back, both
 * through libzip. Failures carry no cause: the writer answers false and the reader an empty array.
 * The cells are inline strings, so the archive needs no part for shared strings.
 */
#include "smallworkbook.h"

#include <QFile>
#include <utility>
#include <vector>
#include <zip.h>

namespace testing_support {

bool writeSmallWorkbook(const QString& path)
{
    // libzip keeps pointers to these bytes until zip_close() reads them, so they have to outlive
    // the loop below.
    static const std::vector<std::pair<const char*, QByteArray>> parts = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Ucenici" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="12"><c r="B12" t="inlineStr"><is><t>OIB</t></is></c></row><row r="14"><c r="B14" t="inlineStr"><is><t>staro</t></is></c></row></sheetData></worksheet>)"},
    };
    int code = 0;
    // ZIP_TRUNCATE drops what an existing archive at path held, so no old part survives beside
    // these.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source || zip_file_add(zip, name, source, 0) < 0) {
            // A source that was not added still belongs to the caller; freeing a null one does
            // nothing.
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    // The file is written only here, so success is known only from this result.
    return zip_close(zip) == 0;
}

QByteArray firstSheet(const QString& path)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return {};
    const char* name = "xl/worksheets/sheet1.xml";
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_stat(zip, name, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(zip, name, 0)) {
            // stat.size is the uncompressed size, so one read has to return exactly that many
            // bytes; a short read or -1 leaves the result empty.
            bytes.resize(qsizetype(stat.size));
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    // Nothing was changed, so the archive is dropped without a write.
    zip_discard(zip);
    return bytes;
}

}  // namespace testing_support
