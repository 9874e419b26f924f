// The records of one invoice in the NF-e TXT import layout of the tax
// authority's emitter program: which records, in which order, which
// columns of the kind's queries fill their fields.
//
// A record is one line: its tag, each field followed by "|", then a carriage
// return alone ("B|41|000001234|...|\r"). A field is the column's text as
// the query formatted it; a "|", carriage return or line feed inside a value
// becomes a blank, so a value can never split a record or add a field. A
// null column gives an empty field. Columns are found by name in any letter
// case; a column the query lacks raises.
#pragma once

#include <string>

namespace db {
class Dataset;
}

namespace korva {

// What one invoice's text needs besides its rows.
struct NotaNFeTexto {
    std::string tpnf;              // the kind: "F", "A", "DE", "DS", "FE", "ES", "EC"
    std::string numero;            // the invoice number written in "B" (renumbered or the row's nNF)
    std::string infAdicional;      // the extra additional information, appended to infCpl in "Z"
};

// Writes a record: tag, fields, line end.
class EscritorNFe {
public:
    explicit EscritorNFe(std::string& destino) : texto_(destino) {}
    void Inicia(const char* tag) { texto_ += tag; texto_ += '|'; }
    void Campo(const std::string& valor);
    void Fim() { texto_ += '\r'; }

private:
    std::string& texto_;
};

// Appends the records "A" to "Z" of the current row of `nf` to `texto`, with
// one block of item records per row of `itens` (read from its first row;
// the dataset is left at its end). `referenciadas` (kinds "A", "DE", "DS")
// and `titulos` (kinds "F", "A") may be null for the kinds without them.
// Text of the referenced documents that extends the additional information
// ("DE", "DS", "A") is the caller's: it arrives in `nota.infAdicional`.
__attribute__((visibility("default"))) void EscreveNotaNFe(db::Dataset& nf, db::Dataset& itens, db::Dataset* referenciadas, db::Dataset* titulos,
                    const NotaNFeTexto& nota, std::string& texto);

}  // namespace korva
