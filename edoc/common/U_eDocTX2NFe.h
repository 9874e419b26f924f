// The TX2 writer of an NF-e that both e-document screens share: the row
// writer, the header and item statements with the fields both screens
// send (a screen adds its own before the key column), the header-level
// part statements and the technical responsible's hash.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace db {
class Dataset;
}
namespace rtl {
class TStringList;
}

namespace korva {

// One column of a tag statement: the field's name (layout name, "_" and
// the layout id) and its expression for layout 4.00 and, when it differs,
// for the 3.x layouts.
struct CampoTX2 {
    const char* nome;
    const char* layout4;
    const char* layout3 = nullptr;  // nullptr: as layout 4.00
};

// A part statement of the header (one row a part), by its dataset's name;
// a null statement is a source that has no table yet and yields no row.
struct PartesTX2 {
    const char* nome;
    const char* sql;
    // The column of the referenced access key (nullptr: the source names
    // no key).
    const char* chave = "refNFe_BA02";
};

// The current row of a dataset as TX2 lines: for each column but the last,
// in column order, when its value is not null, "name=value" with the
// value's lines trimmed and joined by one blank.
void adicionarCamposTX2(rtl::TStringList& tx2, db::Dataset& dados);

// The header statement (binds :id_nota, :existeCST900, :existeCST51,
// :existeCSTMonofasica, :impressora_edoc, :NAO_ENVIA_TRANSP, :AMBIENTE,
// :hashCSRT, :SEM_VALOR_FISCAL and those of the extras), the union of the
// 3.x and 4.00 branches. `extras` go before the key column; `juncoes` are
// further joins of the note view n.
std::string SqlTagsNFe(const std::vector<CampoTX2>& extras = {}, const std::string& juncoes = "");
// The item statement (binds :id_nota_fiscal, :MODELO_DOC, :AMBIENTE,
// :EMPRESA and those of the extras), in item order; the key column is
// id_item_nota.
std::string SqlTagsNFeItem(const std::vector<CampoTX2>& extras = {}, const std::string& juncoes = "");

// The reference sources in the order they are written (binds :id_nota).
const PartesTX2* ReferenciasNFe(size_t& quantidade);
// The invoice row (:id_nota, :ambiente), the duplicates (:id_nota) and the
// authorised readers (:id_nota).
extern const char* const kSqlFatura;
extern const char* const kSqlDuplicatas;
extern const char* const kSqlAutorizaXml;
// The taxpayer observations (:id_nota), one row each (xCampo_Z05,
// xTexto_Z06): the order's branch text of a billing note; with `rcdc` also
// the RCDC mark of a container export, which only the in-process screen sends.
std::string SqlObsCont(bool rcdc);
// The recipient's name a homologation note carries.
extern const char* const kSemValorFiscal;

// The installation's CSRT code settings: the environment variable, or the
// file (mode 600, this process's user) it names.
extern const char* const kVariavelCsrt;
extern const char* const kVariavelArquivoCsrt;
// Base64(SHA-1(CSRT code + access key)); empty when the installation has
// no CSRT code. A code file that is missing or open to others raises.
std::string hashCSRT(const std::string& chaveAcesso);

// ---- parts both screens write alike (U_eDocTX2NFePartes.cpp)

// The entry-category check of an entry note (tpNF 0): its log lines go to
// `log` (black); a category that moves no stock and has no reversal
// movement type raises "Atenção! Operação não permitida! ..." naming it.
void validarCategoriaEntrada(int tpNF, double id_nota, const std::function<void(const std::string&)>& log);

// The CSRT hash of the note's own key when the company sends it
// (`enviaHash`); empty otherwise, or with a red `log` line saying the
// installation has no CSRT code.
std::string hashCSRTNota(bool enviaHash, double id_nota,
                         const std::function<void(const std::string&)>& log);
// The same for any document's access key (a CT-e's, an MDF-e's).
std::string hashCSRTChave(bool enviaHash, const std::string& chaveAcesso,
                          const std::function<void(const std::string&)>& log);

// The item's export fields (first row of its export registry).
void adicionarTagsExportacaoItem(rtl::TStringList& tx2, double id_item);
// The item's export and drawback parts: one "INCLUIRPARTE=detExport" per
// indirect-export row (the "nDraw_I51=" line and "INCLUIRPARTE=ExportInd"),
// or one with the drawback alone.
void adicionarPartesExportacao(rtl::TStringList& tx2, double id_item);
// The note's export place, its first row without block lines: the state
// and place of shipment of the export sales order whose container the
// note's order ships in, when its operation is "FE" (or, with
// `operacaoFP`, "FP"); else those typed on a manual export invoice (CFOP
// 7, origin "A", a complementary note or a normal one of an export
// category) whose order is not of an "FE" export. Nothing without both.
void adicionarExportacaoNFe(rtl::TStringList& tx2, double id_nota, bool operacaoFP);
// The import declaration of an entry note's item, "INCLUIRPARTE=DI" with
// its additions ("INCLUIRPARTE=ADI" each) before "SALVARPARTE=DI";
// nothing for an item without one. `modelo` and `ambiente` (letter) choose
// the technical note's form of the exporter.
void adicionarDeclaracaoImportacao(rtl::TStringList& tx2, double id_item, const std::string& modelo,
                                   const std::string& ambiente);
// The item's presumed credit, "INCLUIRPARTE=I05G" ... "SALVARPARTE=I05G",
// for a value above 0 once technical note "2019.001" 1.62 is in force.
void adicionarCreditoPresumido(rtl::TStringList& tx2, double id_item, const std::string& modelo,
                               const std::string& ambiente);
// The fuel's origin parts ("INCLUIRPARTE=LA18"), one per origin of the
// item's product. With `soLayout3` only companies whose XML layout begins
// with "3" send them.
void adicionarPartesOrigemCombustivel(rtl::TStringList& tx2, double id_item, bool soLayout3);

// The item's traceability group, "INCLUIRPARTE=I80" ... "SALVARPARTE=I80",
// of its first batch; nothing for an item without one. With
// `soLayout3` only companies whose XML layout begins with "3" send it.
void adicionarRastro(rtl::TStringList& tx2, double id_item, bool soLayout3);

// What the payment groups need of the screen.
struct ContextoPagamentoTX2 {
    int empresa = 0;
    std::string modelo;        // the note's model code
    std::string ambiente;      // the environment's letter
    std::string nomeAmbiente;  // its name, for the message
    bool saida = false;        // an exit note
    std::function<void(const std::string&)> log;  // a red log line
};
// The payment groups "INCLUIRPARTE=YA" (card payment of the order, else
// the note's payment code) and "INCLUIRPARTE=YB" (the intermediary), after
// the header's intermediary indicator `indIntermed_B25c`, which goes when
// technical note "2020.006" is not in force. Payment codes 16 to 19 before
// their date set the note back to "D" and abort silently.
void adicionarPagamentoNFe(rtl::TStringList& tx2, double id_nota, const ContextoPagamentoTX2& ctx);

// A company that is a natural person (`pessoaFisica`) issues only with the
// series 920 to 969; any other series raises the error that stops the
// note's TX2.
void validarSerieEmitentePessoaFisica(int serie, bool pessoaFisica);

}  // namespace korva
