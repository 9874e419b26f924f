// What the XML mapping screens of every layout generation share: the memory
// tables' fields, the banded grid built from a band table, the tax-group
// readers of a document item, the header's date and key, the issuer's entity
// lookup and the shared search dialog. Each screen passes what its layout
// reads differently (the NF-e 2.00 ICMS40 value, the earlier CT-e's ICMS45).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/grids.h"
#include "platform/xml/xml.h"

namespace korva::mapeamento_xml {

// Largest supplier document a mapping screen reads, in bytes.
constexpr size_t kTamanhoMaximoXml = 16u * 1024 * 1024;

// ---------------------------------------------------------------- memory tables

struct Campo {
    const char* nome;
    db::FieldType tipo;
    int tamanho;
};

// The fields of the mapping rows, the payables, the related documents, the
// cost distribution and the purchase orders, as the current layout has them;
// an earlier layout's screen takes the ones it names.
std::span<const Campo> CamposMapeamento();
std::span<const Campo> CamposTitulos();
std::span<const Campo> CamposDocRelacionados();
std::span<const Campo> CamposDistribuicao();
std::span<const Campo> CamposOrdemCompra();

// A memory table of the first `quantos` fields.
std::unique_ptr<db::MemTable> Tabela(const char* nome, std::span<const Campo> campos, size_t quantos = SIZE_MAX);
// A memory table of the named fields only, in the shared order; `tamanhos`
// gives a text field of this screen another length.
std::unique_ptr<db::MemTable> TabelaDe(const char* nome, std::span<const Campo> campos,
                                       std::initializer_list<const char*> nomes,
                                       std::initializer_list<std::pair<const char*, int>> tamanhos = {});
void Formato(db::Dataset& d, const char* campo, const char* mascara);

// ---------------------------------------------------------------- the mapping grid

// What a cell of the mapping grid offers. tBotaoF3 is a button that F3 also
// fires; tBotao one that only a click does.
enum TipoCelula { tTexto, tSoLeitura, tMemo, tBotaoF3, tBotao, tCaixa, tCaixaSoLeitura, tLista };

struct Celula {
    const char* campo;
    const char* titulo;
    int largura;
    TipoCelula tipo;
};

struct Banda {
    const char* titulo;
    std::initializer_list<Celula> colunas;
};

// The bands the current and the second generation's grids show alike (the
// first shows the CFOP band alone of these).
inline constexpr Banda kBandaItens = {"Itens",
                                      {{"ProdutoDe", "Código", 70, tSoLeitura},
                                       {"ProdutoDescricao", "Descrição", 220, tMemo},
                                       {"ProdutoQtde", "Qtde", 60, tSoLeitura},
                                       {"UnidadeMedida", "Und", 36, tTexto},
                                       {"ProdutoUnitario", "Unitário", 70, tSoLeitura},
                                       {"ProdutoValor", "Valor Bruto", 80, tSoLeitura},
                                       {"ProdutoValorLiquido", "Valor Líquido", 80, tSoLeitura}}};
inline constexpr Banda kBandaCFOP = {"CFOP", {{"CfopDe", "DE", 45, tSoLeitura}, {"CfopPara", "PARA", 55, tBotaoF3}}};
inline constexpr Banda kBandaIPI = {
    "IPI", {{"IpiDe", "DE", 40, tSoLeitura}, {"IpiPara", "PARA", 50, tBotaoF3}, {"AliquotaIPI", "Alíq.", 45, tTexto}}};
inline constexpr Banda kBandaPISCOFINS = {"PIS/COFINS",
                                          {{"CofinsDe", "DE", 40, tSoLeitura},
                                           {"CofinsPara", "PARA", 50, tBotaoF3},
                                           {"AliquotaPis", "Alíq.PIS", 50, tTexto},
                                           {"AliquotaCofins", "Alíq.COF", 50, tTexto}}};

// The bands and their columns on `v`, columns named `prefixo` + their number.
// `lista` gives the items of a tLista cell.
void MontaBandas(ui::GridBandedTableView* v, std::span<const Banda> bandas, const std::string& prefixo,
                 const std::vector<std::pair<rtl::Variant, const char*>>& lista = {});

// The focused cell's first button, as if clicked (the F3 key of a lookup column).
void ClicaBotaoCelulaFocada(ui::GridTableView& View);
// F3 in the cost distribution's grid, on its account or cost-object code,
// is that column's button.
void LigaF3Distribuicao(ui::Grid& grade, ui::GridTableView& vista);

// ---------------------------------------------------------------- tax-group readers

// Which layout generation a reader reads: the current one, NF-e 3.10 with
// CT-e 2.00, or NF-e 2.00 with CT-e 1.04.
enum class Geracao { Atual, Intermediaria, Primeira };

// One item's ICMS as the document declares it: texts of the XML, unconverted.
struct ICMSLido {
    std::string Cst, Aliquota, Base, Valor, AliquotaReducao, AliquotaST, BaseST, ValorST, AliquotaReducaoST,
        BaseFCPST, AliquotaFCPST, ValorFCPST, BaseFCPSTRet, AliquotaFCPSTRet, ValorFCPSTRet;
};
// IPI, PIS or COFINS of one item.
struct ImpostoLido {
    std::string Cst, Aliquota, Base, Valor;
};

// The first ICMS group whose situation has text; CST groups give orig+CST,
// the simplified regime's CSOSN alone. An item with none keeps all empty.
ICMSLido LeGrupoICMS(xml::Node ICMS, Geracao geracao);
// The CT-e's imp/ICMS: CST alone.
ICMSLido LeGrupoICMSCTe(xml::Node imp, Geracao geracao);
ImpostoLido LeGrupoIPI(xml::Node IPI);
// Imposto: "PIS" or "COFINS".
ImpostoLido LeGrupoPISCOFINS(xml::Node Grupo, const std::string& Imposto);

// ---------------------------------------------------------------- header and issuer

// A document longer than kTamanhoMaximoXml is refused before it is parsed.
void ConfereTamanhoXml(const std::string& texto);
// The transport's volumes (transp/vol) in turn: the last one's gross and net
// weights and kind stay; a document without any leaves them as they were.
void LeVolumes(xml::Node transp, std::string& pesoBruto, std::string& pesoLiquido, std::string& especie);

// "2024-01-15T10:20:30-03:00" as "15/01/2024"; an empty text gives "//".
std::string DataXml(const std::string& t);
// The key of an infCte Id: "CTe" + 44 digits gives the digits, any other length stays whole.
std::string ChaveCTeDoId(const std::string& id);

// The issuer among the company's entities, with its supplier, establishment
// nature and tax-regime classes.
struct EntidadeEmitente {
    bool achada = false;
    double CodigoFornecedor = 0;  // 0 when the entity is no supplier
    double IdEntidade = 0;
    std::string Nome, UF;
    double CodigoCidade = 0;
    int NaturezaEstabelecimento = 0, EnquadramentoCliente = 0, EnquadramentoFornecedor = 0;
};
// By the supplier code when it is not 0, else by the entity's CPF/CNPJ: the
// current layout compares digits only, the earlier ones the stored text.
EntidadeEmitente BuscaEntidadeEmitente(double codigoFornecedor, const std::string& cnpj, Geracao geracao);
// The names of the establishment nature (0 "Nulo" .. 4 "Importador"); empty for another value.
std::string DescricaoNatureza(int natureza);
// 0 "Nulo", 1 "Consumidor", 2 "Simples Nacional".
std::string DescricaoEnquadramento(int enquadramento);
// "Entidade não cadastrada": a box and the silent abort, or under the
// Multi-CTe batch (nobody reads a box) an error with that text.
[[noreturn]] void RecusaEntidadeNaoCadastrada();

// ---------------------------------------------------------------- refusals and grid checks

// A field's refusal: an information box with its title, then the silent
// abort, so the field keeps its value and the abort reaches the writer; the
// Multi-CTe batch (nobody reads a box) gets the text as its error.
[[noreturn]] void Recusa(const std::string& texto, const std::string& titulo);
// The same with a warning box (the CFOP checks).
[[noreturn]] void RecusaAviso(const std::string& texto);

// The entry CFOP's first digit an exit CFOP's first digit demands: '5' in
// the state gives '1', '6' out of it '2', '7' abroad '3'; '\0' for any other.
char CfopEntradaExigido(char digitoSaida);
// "O CFOP informado " + para + " está inválido ... Dentro do Estado ..." for
// the demanded first digit ('1', '2' or '3').
std::string TextoEscopoCFOP(const std::string& para, char exigido);

// The warehouse stocks the material (a KORVA_MAT.ESTOQUE row).
bool AlmoxarifadoEstoca(double almoxarifado, double material);
// The materials the warehouse stocks, read at once: a save of many items
// looks each up here instead of searching the stock rows once per item.
std::set<double> MateriaisEstocados(double almoxarifado);
// "ATENÇÃO: O almoxarifado 7 não está permitido para o material/produto 1234!" CR LF and the hint.
std::string TextoAlmoxarifadoNaoPermitido(double almoxarifado, double material);

// FATOR_CONVERSAO of KORVA_MAT.V_CONVERSAO_UNIDADE for the material and unit; Null when none.
rtl::Variant FatorConversaoMaterial(double material, const std::string& unidade);

// A cost share of ratio r of an item: each part rounded to cents with
// halves to the even neighbour, the discount taken off.
double ParteRateada(double r, double valor, double desconto, double despesas, double frete);

// ---------------------------------------------------------------- lookups

using Parametros = std::vector<std::pair<std::string, rtl::Variant>>;
// The shared search dialog on `sql` (result field 1, operator 3, word
// search, no order): the chosen row's first column trimmed, or "".
std::string PesquisaGlobal(const std::string& sql, int campoPadrao, const Parametros& binds = {});

// What the grid's searches offer for a situation column: the ICMS
// situations, the entry ones of IPI and of PIS/COFINS; and the suppliers.
std::string SQLSituacoesICMS();
std::string SQLSituacoesIPI();
std::string SQLSituacoesPISCOFINS();
std::string SQLFornecedores();
// The search of a mapping-grid column that every generation offers alike:
// 2 the ICMS situations, 3 the entry ones of IPI, 4 those of PIS/COFINS, 6
// the suppliers; "" for a column whose search is the screen's own.
std::string SQLPesquisaColuna(int coluna);

// The active expense accounts of type 'D' or 'I' open to the material bound
// as :CODIGO_MATERIAL through its group: the group's own account, else the
// accounts listed for its family and group, or all when it opens them all.
std::string SQLContasMaterial();
// The active cost objects of the connected user; with `daConta` only those
// the account bound as :CONTA links too.
std::string SQLObjetosCusto(bool daConta);
// A material's cost shares over the orders (`emOrdens`: the " IN (...)" text
// on the order's year "/" number), one row per commitment and cost object
// with its ratio RATEIO to the whole: by the order items' own cost rows when
// `direta`, else by their requisitions. Binds :MATERIAL.
std::string SQLPartesOrdens(bool direta, const std::string& emOrdens);

}  // namespace korva::mapeamento_xml

namespace korva::mapeamento_xml {

// ---------------------------------------------------------------- the category's mappings and the carrier's rules
// One statement per lookup for every generation of the screen.

// Which supplier code the entry category maps to an own code.
enum class DeParaCodigo { Cfop, Icms, Ipi };
// The mapping's statement: binds :DE (the supplier's code) and :CATEGORIA.
std::string SQLDePara(DeParaCodigo codigo);
// The own code that `consulta` (on SQLDePara) gives for `de` under the
// category, trimmed; "" when the category maps none.
std::string DePara(db::Query& consulta, const rtl::Variant& de, double categoria);

// The supplier products remembered for the issuer: binds
// :CODIGO_MATERIAL_FORNECEDOR (the document's code, also found by its digits,
// as the save stores it) and :CNPJ (the issuer's, by its digits); gives
// CODIGO_MATERIAL, CODIGO_FORNECEDOR, DESCRICAO, ID_CLASSIFICACAO_FISCAL.
std::string SQLMaterialFornecedor();

// Opens `consulta` (on SQLMaterialFornecedor) for the document's product
// code and the issuer; when the issuer has no such product remembered, the
// grid row's own material, its description, warehouse and direct-use flag
// are emptied. Whether one was found.
bool AbreMaterialFornecedor(db::Query& consulta, db::Dataset& linha, const std::string& codigoProduto,
                            const std::string& cnpjEmitente);
// The grid row of a product the issuer has not remembered: its material,
// description, warehouse and direct-use flag emptied.
void SemMaterialFornecedor(db::Dataset& linha);

// The row's net value: the gross less its discount, plus its other charges,
// in cents.
void ValorLiquidoItem(db::Dataset& linha);
// The same from the row's fields, held by a caller that writes many rows.
void ValorLiquidoItem(const db::Field& valor, const db::Field& desconto, const db::Field& despesas,
                      db::Field& liquido);

// The ICMS and IPI an item's document declares, as its texts.
struct ImpostosDeclarados {
    std::string AliquotaICMS, AliquotaICMSST, AliquotaIPI, BaseICMS, BaseICMSST, BaseIPI, ValorICMS, ValorICMSST,
        ValorIPI;
};
// Written into the grid row's rate, base and value columns; an empty text
// leaves its column, one that is no amount stops the build.
void EscreveImpostosDeclarados(db::Dataset& linha, const ImpostosDeclarados& i);

// The entry categories to choose from in the shared search dialog: the
// chosen code, or null when the clerk chose none.
rtl::Variant PesquisaCategoriaEntrada();

// The entry date or the category (a whole number other than 0) still to be given.
bool PreenchimentoPendente(bool semData, const std::string& categoria);

// The CT-e import parameters of a category for a component's description,
// whatever the letter case of either: all the parameter's columns and the
// material's ID_CLASSIFICACAO_FISCAL. Binds and opens `consulta`.
void AbreParametroCTe(db::Query& consulta, double categoria, const std::string& descricao);

// The carrier's instalment rules for a category, binds :codigo_fornecedor
// and :sequencial_categoria_entrada: GERA_TITULO_FRETE_AUTO, NUMERO,
// PERCENTUAL, DIAS_VENCIMENTO, RAZAO_SOCIAL, CRITERIO_APROVACAO_PARCELAS
// ('T' when unset) and ULTIMA_PARCELA, ordered by NUMERO. No row when the
// supplier or the category does not exist; one with empty rule columns when
// the supplier is no carrier or its carrier has no rules.
std::string SQLRegrasTransportadora();

struct ParcelaRegra {
    int numero = 0;
    double valor = 0;
    double dias = 0;   // days after the issue date
    int aprovado = 0;  // 1: created approved
};
struct ModoParcelas {
    bool ultimaLevaRestante = true;  // the last rule takes what the others left
    bool aprovaPrimeira = true;      // the first of several rules is approved
    bool ignoraSemNumero = true;     // a row without a rule number yields nothing
};
// The instalments of `total` by the open rules: each rule its percentage of
// the total rounded to cents, halves away from zero; an amount of 0 or less
// yields none.
std::vector<ParcelaRegra> ParcelasRegras(db::Dataset& regras, double total, const ModoParcelas& modo);

// What names an item whose entry-tax rule is missing.
struct ItemSemRegra {
    std::string Produto, Descricao, Categoria, CategoriaDescricao, UFOrigem, UFDestino, Enquadramento,
        DataEntrada, Remetente;
    int Natureza = 0, ClassificacaoFiscal = 0;
    double IdEntidade = 0;
};
// "Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: " and the item's lines.
std::string TextoSemRegraICMS(const ItemSemRegra& i);
std::string TextoSemRegraIPI(const ItemSemRegra& i);
std::string TextoSemRegraPISCOFINS(const ItemSemRegra& i);
// A rule's code as the row keeps it: a number padded with zeros to
// `digitos`, any other text trimmed; "" for none.
std::string CodigoRegra(const rtl::Variant& v, int digitos);

// The DANFE of the NF-e of that key as the company's e-document manager
// renders it, through the register's client: fetched only from the
// manager's own host, up to `limite` bytes and when it is a PDF, saved in
// the private temporary folder and handed to the desktop. A failed download
// shows nothing; a key that is not 44 digits is refused.
void VisualizaDanfe(const std::string& chaveAcesso, double empresa, size_t limite);

}  // namespace korva::mapeamento_xml
