// What the save's files share: the columns of its inserts, the readers of
// the screen's datasets, and the refusal boxes of the save's checks.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/U_Consultas.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"

namespace korva::gravacao {

// The save's statements run through the frame's bind runners
// (ValorConsulta, ExecutaComando, InsereLinha of frame/U_Consultas.h).
using Coluna = ColunaValor;
using Colunas = std::vector<ColunaValor>;

db::Database& Base();

// A field's trimmed text ("" for null) and its number (0 for null).
std::string Texto(db::Dataset& d, const char* campo);
double Numero(db::Dataset& d, const char* campo);
// A field's value; Null when the dataset has no such field.
rtl::Variant Valor(db::Dataset& d, const char* campo);

// A number or null, as the column should hold it.
rtl::Variant NumeroOuNulo(double valor, bool nulo);

// An amount text of the document (decimal point): "" gives 0; a text that
// is no number stops the save rather than becoming 0.
double ValorDocumento(const std::string& Texto);

// One table of the category's "De"/"Para" memory: where the next document's
// codes are looked up.
struct MemoriaDePara {
    const char* tabela;
    const char* sequencia;
    const char* id;
    const char* de;
    const char* para;
};
extern const MemoriaDePara kDeParaCfop, kDeParaIcms, kDeParaIpi, kDeParaPisCofins;
// The "De" code of the category keyed to its "Para": updated when known,
// recorded (after `antesDeInserir`, when given) when new.
void LembraDePara(const MemoriaDePara& m, const rtl::Variant& categoria, const rtl::Variant& de,
                  const rtl::Variant& para, const std::function<void()>& antesDeInserir = {});
// The factor of the supplier's unit for the material: recorded when new,
// updated unless that unit is the material's default conversion.
void LembraConversaoUnidade(double material, const std::string& unidade, const rtl::Variant& fator);

// The same two memories for a save that records the codes and units of many
// rows: each table read once (the category's codes; the conversions of the
// materials named), then kept as the save writes it, so that a code or a
// factor the store already holds as given costs no statement.
class LembrancaDePara {
public:
    LembrancaDePara(const MemoriaDePara& m, const rtl::Variant& categoria);
    void Lembra(const rtl::Variant& de, const rtl::Variant& para, const std::function<void()>& antesDeInserir = {});

private:
    const MemoriaDePara& m_;
    rtl::Variant categoria_;
    std::map<std::string, rtl::Variant> para_;  // by the "De" code's key
};
class LembrancaConversoes {
public:
    explicit LembrancaConversoes(const std::vector<double>& materiais);
    void Lembra(double material, const std::string& unidade, const rtl::Variant& fator);

private:
    struct Conversao {
        bool padrao = false;
        rtl::Variant fator;
    };
    std::map<std::pair<double, std::string>, Conversao> conversoes_;
};

// A tax situation as its table keeps it: whether the code is known, its
// taxation type and flags (0 for a flag the statement does not read).
struct SituacaoTributaria {
    bool existe = false;
    int tributacao = 0, aliquotaZero = 0, substituicao = 0, custoMedio = 0;
    bool Isenta() const { return existe && (tributacao != 1 || aliquotaZero == 1); }
};
// The first row `sql` gives with `binds`.
SituacaoTributaria LeSituacaoTributaria(const std::string& sql, const Binds& binds);

// The columns of a row of a repeated insert (a save's items), written over
// the row before in place: while the rows name the same columns, a row
// builds no name and no list of its own.
class LinhaColunas {
public:
    struct Coluna {
        const char* nome;
        rtl::Variant valor;
    };
    void Inicia() { k_ = 0; }
    void Poe(Coluna c);
    const Colunas& Linha() {
        c_.resize(k_);
        return c_;
    }

private:
    Colunas c_;
    size_t k_ = 0;
};

// The item's entry-tax rule ids from its grid row when the rules decided
// its codes (`automatico`), null otherwise.
void ColunasRegrasItem(Colunas& c, db::Dataset& linha, bool automatico);
void ColunasRegrasItem(LinhaColunas& c, db::Dataset& linha, bool automatico);
// The item's credit type and base, computed by the insert from its CFOP
// (bound as :CODIGO_NATUREZA_OPERACAO).
std::vector<std::pair<std::string, std::string>> CalculadasCreditoCfop();

// The invoice's species of a document model or kind: "NFe" for 55, "CTe"
// for 57, "NF" for any other.
std::string EspecieNota(const std::string& especie);

// A listed purchase order delivered by the invoice; the order's own state
// follows unless the entry precedes the start of the order closing by
// period (KORVA.CONFIG_KORVA).
void EntregaOrdemCompra(const rtl::Variant& nota, const rtl::Variant& ano, const rtl::Variant& numero,
                        rtl::TDateTime entrada);

// The header columns every imported invoice starts with, after its own:
// not checked, open, manual origin, imported, index 1, no payment
// condition, and the tax and adjustment totals at 0 (the items give them).
void ColunasFixasCabecalho(Colunas& c);

// The fiscal-books model of a species code (KORVA_FIS.MODELO_DOCUMENTO_EFD).
struct ModeloEfd {
    bool achado = false;
    rtl::Variant id;
    std::string codigo;
    // Energy and communication models take the company's connection data.
    bool Ligacao() const { return codigo == "06" || codigo == "28" || codigo == "29"; }
};
ModeloEfd BuscaModeloEfd(const std::string& especie);

// The city of a municipality's IBGE code; Null for an empty code.
rtl::Variant CidadeIbge(const std::string& ibge);

// One payable of an instalment: its KORVA_FIN.TITULO_PAGAR row under the
// invoice's index, every charge zeroed, origin 'M', due date as first set.
// Its creator is the clerk who saves it, who may then change it.
struct TituloNota {
    rtl::Variant titulo, fornecedor, emissao, vencimento, valor, numero, especie, empresa, nota, local;
};
void InsereTituloNota(const TituloNota& t);
// The payable's cost rows from the invoice, then its approval when `aprovado`.
void GeraCustoTitulo(const rtl::Variant& nota, const rtl::Variant& titulo, bool aprovado);

// The register's browse reopened on the one invoice an import wrote, in
// whatever situation it is, so that the editor opens on it.
void AbreNotaNoRegistro(db::Query& Q_Nota_Entrada, double empresa, double nota);

// A check of the save refused: its information box (".:: Informação ::."),
// then the save is abandoned; under the Multi-CTe switch, nobody to answer,
// the text is the error.
[[noreturn]] void Recusa(const std::string& texto);

}  // namespace korva::gravacao
