// What every incoming-invoice layout shares: the invoice statements (header,
// items, payables, the company of an invoice and the printed-mark block),
// the page set-up of the dot-matrix component, the job guard, the number and
// text formats of the pre-printed forms, the item-limit stop and the company
// dispatch by which one layout hands an invoice to another.
//
// A layout's run, as the full-page layouts do it:
//   auto cab = NovaConsultaNota(SqlCabecalhoNotaEntrada({"/*PRG#7783*/", ContraparteNota::Cliente, true}));
//   AbreConsultaNota(*cab, seq);
//   ConfiguraPagina(*RDprint, {160, 86, report::Oito, report::S20cpp, true, std::nullopt});
//   TrabalhoNota job(*RDprint);             // Abrir; an unfinished job is dropped
//   while (!cab->Eof()) {
//       ... Imp/ImpF of the fields, items, observations ...
//       VerificaLimiteItens(*RDprint, linhas, 20);
//       ... totals, carrier ...
//       cab->Next();
//       FechaTrabalho(*RDprint);              // Novapagina, Setup once, Fechar
//       MarcaNotaImpressa(seq, "/*PRG#7783*/");
//   }
//
// Every statement runs on the library's database "Data_Base". Texts are UTF-8
// and widths and slices count characters.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/dotmatrix.h"
#include "platform/rtl/variant.h"

namespace db {
class Dataset;
class Query;
}
namespace ui {
class Component;
}

namespace korva {

// ---- statements
//
// Each builder gives the statement as its lines, so a layout can insert or
// replace lines of its own before handing them to a query. `tag` is the
// program-number comment written after the first keyword ("/*PRG#7783*/");
// an empty tag writes none.

// Whose name and address the header's counterparty block shows.
enum class ContraparteNota {
    Cliente,     // the invoice's customer (KORVA_FIN.CLIENTE CL by CODIGO_CLIENTE)
    Fornecedor,  // the invoice's supplier (KORVA_MAT.FORNECEDOR F by CODIGO_FORNECEDOR)
};

struct OpcoesCabecalhoNota {
    std::string Tag = "/*PRG#7783*/";
    ContraparteNota Contraparte = ContraparteNota::Cliente;
    bool HoraEntrada = true;  // the HORA_ENTRADA column (time of printing)
};

// The reference header query: one row per invoice key (parameter
// :SEQUENCIAL_NOTA_ENTRADA). Columns: SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA,
// CODIGO_FORNECEDOR, CODIGO_EMPRESA, ESPECIE, SERIE, DATA_EMISSAO and
// DATA_ENTRADA (texts "DD/MM/YYYY"), HORA_ENTRADA (text "HH24:MI:SS", when
// asked), TOTAL_PRODUTOS, VALOR_TOTAL, FRETE, OBSERVACOES, DESCONTO,
// DESPESAS_ACESSORIAS, USO_INTERNO, ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO;
// counterparty: TIPO_PESSOA, ID_ENTIDADE, REGIME_ESPECIAL,
// RAZAO_SOCIAL_FORNECEDOR (" 00000123 - NAME": the server's TO_CHAR keeps
// the blank of the sign), CGC_FORNECEDOR (digits only), IE_FORNECEDOR,
// ENDERECO_FORNECEDOR, BAIRRO_FORNECEDOR, CEP_FORNECEDOR, CIDADE_FORNECEDOR,
// UF_FORNECEDOR, FONE_FORNECEDOR (a rural property's data first);
// RAZAO_SOCIAL_EMPRESA, NOME_CATEGORIA, EH_FRETE; carrier:
// RAZAO_SOCIAL_TRANSPORTADORA ("O Mesmo" without one), CGC_TRANSPORTADORA,
// IE_TRANSPORTADORA, ENDERECO_TRANSPORTADORA, BAIRRO_TRANSPORTADORA,
// CIDADE_TRANSPORTADORA, UF_TRANSPORTADORA, QUANTIDADE_VOLUMES,
// PLACA_CAMINHAO (carrier's plate, else the invoice's, else "DVS"),
// TIPO_FRETE (1 for the carrier "PROPRIO", else 2), CODIGO_NATUREZA_OPERACAO,
// DESCRICAO_NATUREZA_OPERACAO, BASE_CALCULO_ICMS, VALOR_ICMS, VALOR_IPI.
// The counterparty joins are inner: an invoice without the counterparty's
// code gives no row.
std::vector<std::string> SqlCabecalhoNotaEntrada(const OpcoesCabecalhoNota& opcoes = {});

// The reference items query (parameter :SEQUENCIAL_NOTA_ENTRADA), ordered by
// the material's name: QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO (the
// item's VALOR_UNITARIO_ITEM), VALOR_TOTAL, CODIGO_MATERIAL, DESCRICAO (the
// item's DETALHES, else the material's name), CODIGO_NCM,
// CODIGO_SITUACAO_TRIBUTARIA, [CODIGO_CLASSIFICACAO,] DESCONTO (0),
// ALIQUOTA_ICMS. With codigoClassificacao the fiscal classification's code
// follows CODIGO_SITUACAO_TRIBUTARIA.
std::vector<std::string> SqlItensNotaEntrada(const std::string& tag = "/*PRG#7783*/",
                                             bool codigoClassificacao = false);

// The invoice's payables of species "TIT" (parameter
// :SEQUENCIAL_NOTA_ENTRADA): NUMERO_TITULO, DATA_VENCIMENTO ("DD/MM/YYYY"),
// VALOR, in the server's order (no ordering clause).
std::vector<std::string> SqlTitulosNotaEntrada(const std::string& tag = "");

// " SELECT codigo_empresa" of the invoice, parameter :nota_entrada.
std::vector<std::string> SqlEmpresaNotaEntrada(const std::string& tag = "");

// The printed-mark block: sets USO_INTERNO = 'I' for :SEQUENCIAL_NOTA_ENTRADA
// and commits the whole session.
std::vector<std::string> SqlMarcaNotaImpressa(const std::string& tag = "/*PRG#7783*/");

// ---- working queries

// A new closed query on "Data_Base" holding the lines.
std::unique_ptr<db::Query> NovaConsultaNota(const std::vector<std::string>& linhas);
// Binds the key to :SEQUENCIAL_NOTA_ENTRADA as a float (when the statement
// has that parameter), opens the query and goes to its first row.
void AbreConsultaNota(db::Query& consulta, double SequencialNotaEntrada);
// The invoice's company code; Null when no invoice has the key. Database
// errors propagate.
rtl::Variant EmpresaNotaEntrada(double SequencialNotaEntrada, const std::string& tag = "");
// Runs the printed-mark block on a query of its own (commits the session).
void MarcaNotaImpressa(double SequencialNotaEntrada, const std::string& tag = "/*PRG#7783*/");

// Binds a parameter as a float; Null (or empty) binds a null float.
void AtribuiFloat(db::Query& consulta, const std::string& parametro, const rtl::Variant& valor);

// What the compact and numbering layouts take from the invoice register
// that calls them (U_RegistroNotaEntrada.h): its `Q_Nota_Entrada`, the
// customer and carrier of its current row and the property chosen for the
// print. An owner that is no register gives the invoice's own customer and
// carrier, no property and no register row.
struct RegistroImpressao {
    db::Query* Q_Nota_Entrada = nullptr;
    rtl::Variant CodigoCliente, Transportadora;
    double Propriedade = 0;
};
RegistroImpressao LeRegistroImpressao(ui::Component* AOwner, double SequencialNotaEntrada,
                                      const std::string& tag = "");

// A field's text ("" for Null) and number (0 for Null) by name.
std::string TextoCampo(const db::Dataset& consulta, const std::string& campo);
double NumeroCampo(const db::Dataset& consulta, const std::string& campo);

// ---- page set-up and the job

// The properties a layout sets before Abrir; what is left unset (nullopt)
// stays as the caller configured the component.
struct PaginaNota {
    int Colunas = 80;
    int Linhas = 66;
    report::TTamanhoLPP LPP = report::Seis;
    report::TFonteTamanho Fonte = report::S20cpp;
    std::optional<bool> UsaGerenciadorImpr;
    std::optional<bool> Preview;  // OpcoesPreview.Preview
};
void ConfiguraPagina(report::TRDprint& RDprint, const PaginaNota& pagina);

// Opens the job (Abrir) and, when the layout ends without closing it (item
// limit, no header row, an error), drops it with Abortar, so that nothing
// reaches the printer and the caller's component can run its next job.
class TrabalhoNota {
public:
    explicit TrabalhoNota(report::TRDprint& RDprint);
    ~TrabalhoNota();
    TrabalhoNota(const TrabalhoNota&) = delete;
    TrabalhoNota& operator=(const TrabalhoNota&) = delete;

private:
    report::TRDprint& rd_;
};

// The set-up dialog the first time a component prints: when Tag is 0, Setup
// and Tag := 1 (also when the user cancels: the job is then cancelled and
// the dialog is not offered again by that component). Returns Setup's
// answer, true when it was not shown.
bool SetupUmaVez(report::TRDprint& RDprint);
// The closing steps of a one-page layout: Novapagina, SetupUmaVez, Fechar.
void FechaTrabalho(report::TRDprint& RDprint);

// ---- the closing blocks of a form

// A position on a form (line, column) and the font set of the field there
// (empty: the default font); line 0: the form has no such field.
struct PosicaoNota {
    int Linha = 0, Coluna = 0;
    report::TFontes Fontes{};
    bool Existe() const { return Linha > 0; }
};
// Writes the text at the position when the form has it: with ImpF in the
// given font set, else in the position's, else with Imp.
void EscreveEm(report::TRDprint& RDprint, const PosicaoNota& posicao, const std::string& texto,
               report::TFontes fontes = {});

// The header block of the forms: the entry mark "XX", the invoice number
// (as the caller formats it), the operation (its name's first 40
// characters and its code), and the counterparty: name, CNPJ/CPF, issue
// date, address, district, postal code, entry date, city, phone, state,
// state registration and the time of printing.
struct CabecalhoNota {
    PosicaoNota Marca, Numero, DescricaoNatureza, CodigoNatureza;
    PosicaoNota Razao, Cgc, Emissao;
    PosicaoNota Endereco, Bairro, Cep, Entrada;
    PosicaoNota Cidade, Fone, Uf, Ie, Hora;
};
void EscreveCabecalhoNota(report::TRDprint& RDprint, const CabecalhoNota& posicoes, const db::Dataset& cabecalho,
                          const std::string& numero);

// The totals block of the forms. First line: the ICMS base and the ICMS
// ("###,###,##0.00"), two fixed "0,00", the products total right-aligned
// to 10; second line: the freight, two fixed "0,00", the IPI, the invoice
// total right-aligned to 10.
struct TotaisNota {
    PosicaoNota Base, Icms, Zero1, Zero2, Produtos;
    PosicaoNota Frete, Zero3, Zero4, Ipi, Total;
};
// `campoBase` names the header's ICMS base column (BASE_CALCULO_ICMS of
// the reference header, BASE_ICMS of the compact one).
void EscreveTotaisNota(report::TRDprint& RDprint, const TotaisNota& posicoes, const db::Dataset& cabecalho,
                       const std::string& campoBase = "BASE_CALCULO_ICMS");

// The carrier and volumes block: name, freight type, plate (comp12),
// CNPJ/CPF; address, city, state, state registration; volumes, their kind
// and the gross and net weights right-aligned to 10.
struct TransporteNota {
    PosicaoNota Nome, TipoFrete, Placa, Cgc;
    PosicaoNota Endereco, Cidade, Uf, Ie;
    PosicaoNota Volumes, Especie, PesoBruto, PesoLiquido;
};
void EscreveTransporteNota(report::TRDprint& RDprint, const TransporteNota& posicoes, const db::Dataset& cabecalho);

// ---- formats of the forms (pt-BR separators)

std::string FormataValor(double valor);                        // "###,###,##0.00"
std::string ValorAlinhado(double valor, int largura = 10);     // FormataValor, right-aligned
std::string FormataQuantidade(double quantidade);              // "00#.###"
std::string FormataAliquota(double aliquota);                  // "#0.0"
std::string FormataNumeroNota(double numero);                  // "000000"
// The formatted text when the value is above zero, else "" (blank column).
std::string SeMaiorQueZero(double valor, const std::string& formatado);
// A document number with its separators: more than 11 characters as a CNPJ
// (99.999.999/9999-99), else as a CPF (999.999.999-99), by position; an
// empty number stays empty.
std::string FormataCpfCnpj(const std::string& documento);
// Characters inicio..inicio+quantidade-1 (1-based); what lies outside is dropped.
std::string TrechoTexto(const std::string& texto, int inicio, int quantidade);
// Blanks on the left up to the width; never trimmed or cut.
std::string CompletaEsquerda(const std::string& texto, int largura);
// The observation joined into one line (TextoEmUmaLinha) and cut into
// slices of the width; at most `maximo` slices, empty ones left out.
std::vector<std::string> FatiasObservacao(const std::string& observacao, int largura, int maximo);
// The stored lines of an observation (split at its line breaks, CR LF or
// LF), empty lines included; an empty text gives no line.
std::vector<std::string> LinhasObservacao(const std::string& observacao);
// The observation as stored with each line-break character as a blank, so
// slices cut by position keep their places and no break reaches the printer.
std::string ObservacaoSemQuebras(const std::string& observacao);
// The observation on three fixed lines from (linha, coluna): characters
// 1-80, 81-160 and 161-240 (the last trimmed); what lies beyond is dropped.
void EscreveObservacaoTresLinhas(report::TRDprint& RDprint, int linha, int coluna, const std::string& observacao);
// The amount in words (TExtenso), upper case, in slices of 80 characters
// (1-80, 81-160, 161-240, at most `maximo`), each without accents; empty
// slices left out.
std::vector<std::string> FatiasExtenso(double valor, int maximo = 3);

// ---- stops

// The text of the item-limit message.
extern const char* const MensagemLimiteItens;  // "A nota possui mais itens que o permitido!"
// When `linhas` exceeds `limite` (a count equal to the limit still prints):
// drops the open job, shows the information message with OK and raises the
// silent abort.
void VerificaLimiteItens(report::TRDprint& RDprint, int linhas, int limite);

// ---- company dispatch

using LayoutNotaEntrada = void (*)(ui::Component* AOwner, report::TRDprint* RDprint, double SequencialNotaEntrada);
struct DespachoEmpresa {
    int Empresa;
    LayoutNotaEntrada Layout;
};
// Reads the invoice's company (SqlEmpresaNotaEntrada with the tag); when it
// is one of the listed codes, runs that layout with the same three arguments
// and then raises the silent abort, so the calling layout prints nothing of
// its own. Returns (without calling anything) for any other company or when
// no invoice has the key.
void DespachaPorEmpresa(ui::Component* AOwner, report::TRDprint* RDprint, double SequencialNotaEntrada,
                        const std::vector<DespachoEmpresa>& despachos, const std::string& tag = "");

}  // namespace korva
