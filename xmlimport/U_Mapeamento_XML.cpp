// The parts every generation of the XML mapping screen shares (see the
// header): one field list per memory table, one band builder, one set of
// tax-group readers, one issuer lookup.
#include "xmlimport/U_Mapeamento_XML.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_xml.h"

namespace korva::mapeamento_xml {

using leitura_xml::Filhos;
using leitura_xml::Filho;
using leitura_xml::Texto;

namespace {

using db::FieldType;
constexpr FieldType S = FieldType::String, F = FieldType::Float, I = FieldType::Integer;

// The mapping rows: one per document item, or the CT-e's freight row.
const Campo kCamposMapeamento[] = {
    {"ProdutoDe", S, 20}, {"ProdutoPara", S, 20}, {"ProdutoDescricao", S, 40}, {"ProdutoQtde", F, 0},
    {"ProdutoUnitario", F, 0}, {"ProdutoValor", F, 0}, {"CfopDe", S, 20}, {"AgruparMaterial", S, 20},
    {"CfopPara", S, 20}, {"IcmsDe", S, 20}, {"IcmsPara", S, 20}, {"IpiDe", S, 20}, {"IpiPara", S, 20},
    {"CofinsDe", S, 20}, {"CofinsPara", S, 20}, {"AliquotaIPI", F, 0}, {"AliquotaIcms", F, 0},
    {"ReducaoIcms", F, 0}, {"AliquotaPis", F, 0}, {"AliquotaCofins", F, 0}, {"BaseCalculoIcms", F, 0},
    {"ValorIcms", F, 0}, {"BaseCalculoIcmsST", F, 0}, {"AliquotaIcmsST", F, 0}, {"ValorIcmsST", F, 0},
    {"BaseCalculoIPI", F, 0}, {"ValorIPI", F, 0}, {"BaseCalculoPIS", F, 0}, {"ValorPIS", F, 0},
    {"BaseCalculoCofins", F, 0}, {"ValorCofins", F, 0}, {"DescontoItem", F, 0}, {"ValorFrete", F, 0},
    {"DespesasAcessorias", F, 0}, {"UnidadeMedida", S, 20}, {"DescricaoProdutoPara", S, 60},
    {"UnidadeMaterial", S, 20}, {"FatorConversao", F, 0}, {"QuantidadeConvertida", F, 0},
    {"CodigoAlmoxarifado", F, 0}, {"AplicacaoDireta", I, 0}, {"id_item", I, 0}, {"ProdutoValorLiquido", F, 0},
    {"QuantidadeCompra", F, 0}, {"UnidadeEstoque", S, 20}, {"NotaRemessa", I, 0}, {"SequencialNotaSaida", I, 0},
    {"QtdeCxPc", I, 0}, {"id_parametro_imp_ent_ICMS", F, 0}, {"id_parametro_imp_ent_IPI", F, 0},
    {"id_parametro_imp_ent_PISCOFINS", F, 0}, {"FORMATO_ICMS_ST_RETIDO", F, 0}, {"ALIQUOTA_ICMS_ST_RETIDO", F, 0},
    {"BASE_CALCULO_ICMS_ST_RETIDO", F, 0}, {"ALIQUOTA_RED_ICMS_ST_RETIDO", F, 0}, {"VALOR_ICMS_ST_RETIDO", F, 0},
    {"BASE_CALCULO_FCP_ST", F, 0}, {"ALIQUOTA_CALCULO_FCP_ST", F, 0}, {"VALOR_FCP_ST", F, 0},
    {"BASE_CALCULO_FCP_ST_RET", F, 0}, {"ALIQUOTA_CALCULO_FCP_ST_RET", F, 0}, {"VALOR_FCP_ST_RET", F, 0},
    {"CST_IBS_CBS", S, 3}, {"ID_CCLASSTRIB_IBS_CBS", F, 0}, {"CCLASS_TRIB", S, 10}, {"BASE_CALCULO_IBS_CBS", F, 0},
    {"ALIQUOTA_IBS_UF", F, 0}, {"PERC_DIFERIMENTO_IBS_UF", F, 0}, {"VALOR_DIFERIMENTO_IBS_UF", F, 0},
    {"VALOR_IBS_UF_DEVOLVIDO", F, 0}, {"ALIQUOTA_REDUCAO_IBS_UF", F, 0}, {"ALIQUOTA_EFETIVA_IBS_UF", F, 0},
    {"VALOR_IBS_UF", F, 0}, {"ALIQUOTA_IBS_MUN", F, 0}, {"PERC_DIFERIMENTO_IBS_MUN", F, 0},
    {"VALOR_DIFERIMENTO_IBS_MUN", F, 0}, {"VALOR_IBS_MUN_DEVOLVIDO", F, 0}, {"ALIQUOTA_REDUCAO_IBS_MUN", F, 0},
    {"ALIQUOTA_EFETIVA_IBS_MUN", F, 0}, {"VALOR_IBS_MUN", F, 0}, {"VALOR_IBS", F, 0}, {"ALIQUOTA_CBS", F, 0},
    {"PERC_DIFERIMENTO_CBS", F, 0}, {"VALOR_DIFERIMENTO_CBS", F, 0}, {"VALOR_CBS_DEVOLVIDO", F, 0},
    {"ALIQUOTA_REDUCAO_CBS", F, 0}, {"ALIQUOTA_EFETIVA_CBS", F, 0}, {"VALOR_CBS", F, 0},
    {"ALIQUOTA_IBS_UF_GOV", F, 0}, {"VALOR_IBS_UF_GOV", F, 0}, {"ALIQUOTA_IBS_MUN_GOV", F, 0},
    {"VALOR_IBS_MUN_GOV", F, 0}, {"ALIQUOTA_CBS_GOV", F, 0}, {"VALOR_CBS_GOV", F, 0},
};

const Campo kCamposTitulos[] = {
    {"Fornecedor", F, 0},    {"RazaoSocial", S, 100}, {"NumeroDuplicata", S, 7},  {"Valor", F, 0},
    {"Sequencial", I, 0},    {"DataVencimento", FieldType::Date, 0}, {"Aprovado", I, 0}, {"Adiantamento", I, 0},
    {"SequencialTitulo", F, 0}, {"AdiantamentoDescricao", S, 40},
};

const Campo kCamposDocRelacionados[] = {
    {"Nota", F, 0},          {"DataEmissao", S, 100}, {"especie", S, 7},   {"serie", S, 19},
    {"chaveacesso", S, 44},  {"Mod", S, 20},          {"Valor", S, 20},    {"NotaNaoEncontrada", I, 0},
    {"sequencial_nota", F, 0}, {"tipo_doc", S, 10},   {"situacao", S, 30},
};

const Campo kCamposDistribuicao[] = {
    {"CodigoContaContabil", F, 0}, {"ContaContabil", S, 100}, {"CodigoObjetoCusto", S, 7}, {"ObjetoCusto", S, 19},
    {"Valor", F, 0}, {"ProdutoPara", S, 20}, {"CodigoAlmoxarifado", F, 0}, {"id_item", I, 0},
    {"VALOR_DISTRIBUIDO", F, 0}, {"ID_OBJETO_CUSTO_ITEM_ENTRADA", F, 0}, {"CODIGO_MATERIAL", F, 0},
    {"CODIGO_ALMOXARIFADO", F, 0}, {"SEQUENCIAL_NOTA_ENTRADA", F, 0}, {"CODIGO_OBJETO_CUSTO", F, 0},
    {"CODIGO_EMPENHO", F, 0}, {"VALOR_DESPESA", F, 0}, {"ID_BEM", F, 0}, {"QUANTIDADE_COMBUSTIVEL", F, 0},
    {"KM_ATUAL", F, 0}, {"DESCRICAO_BEM", S, 60}, {"CODIGO_BEM", F, 0}, {"DESCRICAO_EMPENHO", S, 50},
    {"DESCRICAO_OBJETO_CUSTO", S, 40}, {"DESC_ORDEM_SERVICO", S, 255}, {"NUM_OS_SERVICO", F, 0},
    {"NUM_OS_MANUTENCAO_INDUSTRIAL", F, 0}, {"NUM_OS_FROTAS", F, 0}, {"QUANTIDADE_OS_MANUTENCAO", F, 0},
    {"ID_VIAGEM", F, 0}, {"VIAGEM_DESCONTAR_ADIANTAMENTO", F, 0}, {"VIAGEM_DESCONTAR_COMISSAO", F, 0},
    {"CodigoCC", F, 0},
    // What is left to distribute of the item, set with VALOR_DISTRIBUIDO.
    {"A_DISTRIBUIR", F, 0},
};

const Campo kCamposOrdemCompra[] = {
    {"NUMERO_ORDEM_COMPRA", S, 15}, {"ANO_ORDEM_COMPRA", F, 0}, {"CODIGO_EMPENHO", F, 0}, {"PRAZO_PAGAMENTO", S, 40},
};

}  // namespace

std::span<const Campo> CamposMapeamento() { return kCamposMapeamento; }
std::span<const Campo> CamposTitulos() { return kCamposTitulos; }
std::span<const Campo> CamposDocRelacionados() { return kCamposDocRelacionados; }
std::span<const Campo> CamposDistribuicao() { return kCamposDistribuicao; }
std::span<const Campo> CamposOrdemCompra() { return kCamposOrdemCompra; }

std::unique_ptr<db::MemTable> Tabela(const char* nome, std::span<const Campo> campos, size_t quantos) {
    auto t = std::make_unique<db::MemTable>();
    t->Name = nome;
    for (size_t i = 0; i < quantos && i < campos.size(); ++i)
        t->FieldDefs.Add(campos[i].nome, campos[i].tipo, campos[i].tamanho);
    return t;
}

std::unique_ptr<db::MemTable> TabelaDe(const char* nome, std::span<const Campo> campos,
                                       std::initializer_list<const char*> nomes,
                                       std::initializer_list<std::pair<const char*, int>> tamanhos) {
    auto t = std::make_unique<db::MemTable>();
    t->Name = nome;
    auto nomeado = [&](const char* n) {
        return std::any_of(nomes.begin(), nomes.end(), [&](const char* x) { return std::strcmp(x, n) == 0; });
    };
    for (const Campo& c : campos) {
        if (!nomeado(c.nome)) continue;
        int tamanho = c.tamanho;
        for (const auto& [campo, outro] : tamanhos)
            if (std::strcmp(campo, c.nome) == 0) tamanho = outro;
        t->FieldDefs.Add(c.nome, c.tipo, tamanho);
    }
    return t;
}

void Formato(db::Dataset& d, const char* campo, const char* mascara) {
    if (db::Field* f = d.FindField(campo)) f->DisplayFormat = mascara;
}

// ---------------------------------------------------------------- the mapping grid

void MontaBandas(ui::GridBandedTableView* v, std::span<const Banda> bandas, const std::string& prefixo,
                 const std::vector<std::pair<rtl::Variant, const char*>>& lista) {
    int n = 0;
    for (const Banda& b : bandas) {
        const int indice = v->BandCount();
        v->AddBand(b.titulo);
        for (const Celula& c : b.colunas) {
            ui::GridBandedColumn* col =
                v->CreateBandedColumn(prefixo + std::to_string(++n), c.campo, c.titulo, indice);
            col->Width = c.largura;
            col->Visible = c.largura > 0;
            ui::EditProperties& p = col->Properties;
            switch (c.tipo) {
                case tTexto: break;
                case tSoLeitura: col->Editing = false; break;
                case tMemo:
                    p.Kind = ui::EditKind::Memo;
                    p.ReadOnly = true;
                    col->Editing = false;
                    break;
                case tBotaoF3:
                case tBotao:
                    p.Kind = ui::EditKind::ButtonEdit;
                    p.Buttons.push_back({});
                    // The F3 key reaches only the columns that take it.
                    col->Tag = c.tipo == tBotaoF3 ? 1 : 0;
                    break;
                case tCaixa:
                case tCaixaSoLeitura:
                    p.Kind = ui::EditKind::CheckBox;
                    p.ValueChecked = "1";
                    p.ValueUnchecked = "0";
                    p.ImmediatePost = true;
                    if (c.tipo == tCaixaSoLeitura) {
                        p.ReadOnly = true;
                        col->Editing = false;
                    }
                    break;
                case tLista:
                    p.Kind = ui::EditKind::ImageComboBox;
                    for (const auto& [valor, texto] : lista) p.ImageItems.push_back({valor, texto});
                    break;
            }
        }
    }
}

// ---------------------------------------------------------------- tax-group readers

namespace {

// One reader table row: the output and the element it takes.
struct Copia {
    std::string ICMSLido::*saida;
    std::string_view elemento;
};
using L = ICMSLido;

const Copia kICMS00[] = {{&L::Aliquota, "pICMS"}, {&L::Base, "vBC"}, {&L::Valor, "vICMS"}};
const Copia kST[] = {{&L::AliquotaST, "pICMSST"},       {&L::BaseST, "vBCST"},
                     {&L::AliquotaReducaoST, "pRedBCST"}, {&L::ValorST, "vICMSST"},
                     {&L::BaseFCPST, "vBCFCPST"},       {&L::AliquotaFCPST, "pFCPST"},
                     {&L::ValorFCPST, "vFCPST"}};
const Copia kReducao[] = {{&L::AliquotaReducao, "pRedBC"}};
// The NF-e 3.10 and 4.00 layouts carry the exempted value as vICMSDeson, 2.00 as vICMS.
const Copia kICMS40[] = {{&L::Valor, "vICMSDeson"}};
const Copia kICMS40Primeira[] = {{&L::Valor, "vICMS"}};
const Copia kRetido[] = {{&L::BaseFCPSTRet, "vBCFCPSTRet"}, {&L::AliquotaFCPSTRet, "pFCPSTRet"},
                         {&L::ValorFCPSTRet, "vFCPSTRet"}};
const Copia kSN101[] = {{&L::Aliquota, "pCredSN"}, {&L::Valor, "vCredICMSSN"}};
const Copia kFCPST[] = {{&L::BaseFCPST, "vBCFCPST"}, {&L::AliquotaFCPST, "pFCPST"}, {&L::ValorFCPST, "vFCPST"}};
const Copia kSN500[] = {{&L::Base, "vBCSTRet"},
                        {&L::BaseST, "vICMSSTRet"},
                        {&L::BaseFCPSTRet, "vBCFCPSTRet"},
                        {&L::AliquotaFCPSTRet, "pFCPSTRet"},
                        {&L::ValorFCPSTRet, "vFCPSTRet"}};
// The CT-e's ICMS90 gives its base reduction, base and credit as the ST outputs.
const Copia kCTe90[] = {{&L::AliquotaST, "pRedBC"}, {&L::BaseST, "vBC"}, {&L::ValorST, "vCred"}};

using Partes = std::span<const Copia>;

// The ICMS groups in the order they are tried: the first with a tax
// situation is read. The simplified regime's groups carry CSOSN.
struct GrupoICMS {
    std::string_view nome;
    bool simples;
    Partes partes[3];
};
const GrupoICMS kGruposICMS[] = {
    {"ICMS00", false, {kICMS00}},
    {"ICMS10", false, {kICMS00, kST}},
    {"ICMS20", false, {kICMS00, kReducao}},
    {"ICMS30", false, {kST}},
    {"ICMS40", false, {kICMS40}},
    {"ICMS51", false, {kICMS00}},
    {"ICMS60", false, {kRetido}},
    {"ICMS70", false, {kICMS00, kST, kReducao}},
    {"ICMS90", false, {kICMS00, kST}},
    {"ICMSSN101", true, {kSN101}},
    {"ICMSSN102", true, {}},
    {"ICMSSN201", true, {kSN101, kFCPST}},
    {"ICMSSN202", true, {kFCPST}},
    {"ICMSSN500", true, {kSN500}},
    {"ICMSSN900", true, {kICMS00, kST}},
};

void Copia_(ICMSLido& r, const Filhos& grupo, Partes p) {
    for (const Copia& c : p) r.*(c.saida) = grupo.Texto(c.elemento);
}

}  // namespace

ICMSLido LeGrupoICMS(xml::Node ICMS, Geracao geracao) {
    ICMSLido r;
    const Filhos grupos(ICMS);
    for (const GrupoICMS& g : kGruposICMS) {
        const xml::Node no = grupos[g.nome];
        if (!no) continue;
        const Filhos grupo(no);
        const std::string situacao = grupo.Texto(g.simples ? "CSOSN" : "CST");
        if (situacao.empty()) continue;
        r.Cst = g.simples ? situacao : grupo.Texto("orig") + situacao;
        const bool icms40 = g.nome == "ICMS40";
        for (Partes p : g.partes) {
            if (icms40 && geracao == Geracao::Primeira) p = kICMS40Primeira;
            Copia_(r, grupo, p);
        }
        return r;
    }
    return r;
}

ICMSLido LeGrupoICMSCTe(xml::Node imp, Geracao geracao) {
    ICMSLido r;
    const Filhos grupos(Filho(imp, "ICMS"));
    for (const char* nome : {"ICMS00", "ICMS20", "ICMS45", "ICMS60", "ICMS90"}) {
        const Filhos grupo(grupos[nome]);
        const std::string situacao = grupo.Texto("CST");
        if (situacao.empty()) continue;
        r.Cst = situacao;
        const std::string n = nome;
        if (n == "ICMS00" || n == "ICMS20" || n == "ICMS90") Copia_(r, grupo, kICMS00);
        if (n == "ICMS90") Copia_(r, grupo, kCTe90);
        // The earlier screens state the exempted service's rate, base and value as zero.
        if (n == "ICMS45" && geracao != Geracao::Atual) r.Aliquota = r.Base = r.Valor = "0";
        return r;
    }
    return r;
}

ImpostoLido LeGrupoIPI(xml::Node IPI) {
    ImpostoLido r;
    const Filhos grupos(IPI);
    r.Cst = Filhos(grupos["IPINT"]).Texto("CST");
    if (!r.Cst.empty()) return r;
    const Filhos trib(grupos["IPITrib"]);
    r.Cst = trib.Texto("CST");
    if (r.Cst.empty()) return r;
    r.Aliquota = trib.Texto("pIPI");
    r.Base = trib.Texto("vBC");
    r.Valor = trib.Texto("vIPI");
    return r;
}

namespace {

// The element names of a PIS or COFINS group: its sub-groups in the order
// they are tried (with a rate, not taxed, other, by quantity), its rate and
// its value.
struct NomesPISCOFINS {
    std::string grupos[4], taxa, valor;
    explicit NomesPISCOFINS(const std::string& imposto)
        : grupos{imposto + "Aliq", imposto + "NT", imposto + "Outr", imposto + "Qtde"},
          taxa("p" + imposto),
          valor("v" + imposto) {}
};

}  // namespace

ImpostoLido LeGrupoPISCOFINS(xml::Node Grupo, const std::string& Imposto) {
    static const NomesPISCOFINS kPIS("PIS"), kCOFINS("COFINS");
    std::optional<NomesPISCOFINS> outro;
    const NomesPISCOFINS& nomes = Imposto == "PIS"      ? kPIS
                                  : Imposto == "COFINS" ? kCOFINS
                                                        : outro.emplace(Imposto);
    ImpostoLido r;
    const Filhos grupos(Grupo);
    enum { Aliq, NT, Outr, Qtde };
    for (int sub : {Aliq, NT, Outr, Qtde}) {
        const Filhos g(grupos[nomes.grupos[sub]]);
        std::string situacao = g.Texto("CST");
        if (situacao.empty()) continue;
        r.Cst = std::move(situacao);
        if (sub == Aliq || sub == Outr) {
            r.Aliquota = g.Texto(nomes.taxa);
            r.Base = g.Texto("vBC");
            r.Valor = g.Texto(nomes.valor);
        } else if (sub == Qtde) {
            r.Valor = g.Texto(nomes.valor);
        }
        return r;
    }
    return r;
}

// ---------------------------------------------------------------- header and issuer

void ConfereTamanhoXml(const std::string& texto) {
    if (texto.size() > kTamanhoMaximoXml)
        throw xml::EXmlError("O XML do documento excede o tamanho máximo permitido (" +
                             std::to_string(kTamanhoMaximoXml / (1024 * 1024)) + " MB).");
}

void LeVolumes(xml::Node transp, std::string& pesoBruto, std::string& pesoLiquido, std::string& especie) {
    for (xml::Node v = Filho(transp, "vol"); v; v = v.Next()) {
        if (v.Name() != "vol") continue;
        pesoBruto = Texto(v, "pesoB");
        pesoLiquido = Texto(v, "pesoL");
        especie = Texto(v, "esp");
    }
}

std::string DataXml(const std::string& t) {
    return rtl::Copy(t, 9, 2) + "/" + rtl::Copy(t, 6, 2) + "/" + rtl::Copy(t, 1, 4);
}

std::string ChaveCTeDoId(const std::string& id) { return rtl::Length(id) == 47 ? rtl::Copy(id, 4) : id; }

EntidadeEmitente BuscaEntidadeEmitente(double codigoFornecedor, const std::string& cnpj, Geracao geracao) {
    const bool atual = geracao == Geracao::Atual;
    db::Query q("Data_Base");
    q.SQL.SetText(std::string(
        "SELECT E.ID_ENTIDADE, E.NOME, E.UF, E.CODIGO_ENTIDADE, NVL(F.CODIGO_FORNECEDOR, 0) CODIGO_FORNECEDOR,\n"
        "       NVL(F.NATUREZA_ESTABELECIMENTO, 0) NATUREZA_ESTABELECIMENTO,") +
                  (atual ? " CE.CODIGO_CIDADE," : "") +
                  "\n"
                  "       CASE WHEN NVL(E.SIMPLES_NACIONAL, 0) = 1 THEN 2 WHEN NVL(C.CONSUMIDOR_FINAL, 0) = 1 THEN 1 "
                  "ELSE 0 END\n"
                  "         ENQUADRAMENTO_CLIENTE,\n"
                  "       CASE WHEN NVL(E.SIMPLES_NACIONAL, 0) = 1 THEN 2 ELSE 0 END ENQUADRAMENTO_FORNECEDOR\n"
                  "  FROM KORVA_VEN.ENTIDADE E\n"
                  "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
                  "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n" +
                  (atual ? "  LEFT JOIN KORVA_FIN.CEP CE ON CE.CEP = E.CEP\n" : "") +
                  (codigoFornecedor != 0 ? " WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
                   : atual               ? " WHERE KORVA.SO_NUMERO(E.CPF_CNPJ) = KORVA.SO_NUMERO(:CPF_CNPJ)\n"
                                         : " WHERE E.CPF_CNPJ = :CPF_CNPJ\n") +
                  " ORDER BY F.CODIGO_FORNECEDOR");
    if (codigoFornecedor != 0)
        q.ParamByName("CODIGO_FORNECEDOR").SetAsFloat(codigoFornecedor);
    else
        q.ParamByName("CPF_CNPJ").SetAsString(cnpj);
    q.Open();
    EntidadeEmitente e;
    if (q.IsEmpty()) return e;
    e.achada = true;
    e.CodigoFornecedor = q.FieldByName("CODIGO_FORNECEDOR").AsFloat();
    e.IdEntidade = q.FieldByName("ID_ENTIDADE").AsFloat();
    e.UF = rtl::Trim(q.FieldByName("UF").AsString());
    e.Nome = q.FieldByName("NOME").AsString();
    if (atual) e.CodigoCidade = q.FieldByName("CODIGO_CIDADE").AsFloat();
    e.NaturezaEstabelecimento = static_cast<int>(q.FieldByName("NATUREZA_ESTABELECIMENTO").AsInteger());
    e.EnquadramentoCliente = static_cast<int>(q.FieldByName("ENQUADRAMENTO_CLIENTE").AsInteger());
    e.EnquadramentoFornecedor = static_cast<int>(q.FieldByName("ENQUADRAMENTO_FORNECEDOR").AsInteger());
    return e;
}

std::string DescricaoNatureza(int natureza) {
    static const char* const kNaturezas[] = {"Nulo", "Distribuidor", "Fabricante", "Operador Logístico",
                                             "Importador"};
    return natureza >= 0 && natureza <= 4 ? kNaturezas[natureza] : std::string();
}

std::string DescricaoEnquadramento(int enquadramento) {
    static const char* const kEnquadramento[] = {"Nulo", "Consumidor", "Simples Nacional"};
    return kEnquadramento[std::clamp(enquadramento, 0, 2)];
}

void RecusaEntidadeNaoCadastrada() {
    // The batch has nobody to read a box: the refusal is its error.
    if (vImportacaoMultiCte) throw rtl::Exception("Entidade não cadastrada");
    ui::Application->MessageBox("Entidade não cadastrada", "Importação XML", ui::MB_OK | ui::MB_ICONINFORMATION);
    rtl::Abort();
}

void ClicaBotaoCelulaFocada(ui::GridTableView& View) {
    ui::GridColumn* coluna = View.FocusedColumn();
    const int linha = View.FocusedRecord();
    if (!coluna || linha < 0) return;
    for (int v = 0; v < View.ViewRowCount(); ++v)
        if (View.ViewRows()[v].Record == linha) {
            View.ClickCellButton(v, coluna, 0);
            return;
        }
}

void LigaF3Distribuicao(ui::Grid& grade, ui::GridTableView& vista) {
    grade.OnKeyDown = [&vista](ui::Component*, ui::Word& key, ui::ShiftState) {
        if (key != ui::VK_F3) return;
        ui::GridColumn* coluna = vista.FocusedColumn();
        if (coluna && (coluna->FieldName() == "CodigoContaContabil" || coluna->FieldName() == "CodigoObjetoCusto"))
            ClicaBotaoCelulaFocada(vista);
    };
}

// ---------------------------------------------------------------- refusals and grid checks

void Recusa(const std::string& texto, const std::string& titulo) {
    if (vImportacaoMultiCte) throw rtl::Exception(texto);
    ui::Application->MessageBox(texto, titulo, ui::MB_OK | ui::MB_ICONINFORMATION);
    rtl::Abort();
}

void RecusaAviso(const std::string& texto) {
    if (vImportacaoMultiCte) throw rtl::Exception(texto);
    ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
}

char CfopEntradaExigido(char digitoSaida) {
    switch (digitoSaida) {
        case '5': return '1';
        case '6': return '2';
        case '7': return '3';
        default: return '\0';
    }
}

std::string TextoEscopoCFOP(const std::string& para, char exigido) {
    static const char* const kUso[] = {"Dentro do Estado", "Fora do Estado", "em Exportação"};
    const int i = exigido >= '1' && exigido <= '3' ? exigido - '1' : 0;
    return "O CFOP informado " + para +
           " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização " + kUso[i] +
           "! Por favor, verifique!";
}

bool AlmoxarifadoEstoca(double almoxarifado, double material) {
    auto q = ConsultaAberta(
        "SELECT 1 FROM KORVA_MAT.ESTOQUE WHERE CODIGO_ALMOXARIFADO = :A AND CODIGO_MATERIAL = :M",
        {{"A", almoxarifado}, {"M", material}});
    return !q->IsEmpty();
}

std::set<double> MateriaisEstocados(double almoxarifado) {
    auto q = ConsultaAberta("SELECT DISTINCT CODIGO_MATERIAL FROM KORVA_MAT.ESTOQUE WHERE CODIGO_ALMOXARIFADO = :A",
                            {{"A", almoxarifado}});
    std::set<double> materiais;
    db::Field& f = q->FieldByName("CODIGO_MATERIAL");
    for (; !q->Eof(); q->Next()) materiais.insert(f.AsFloat());
    return materiais;
}

std::string TextoAlmoxarifadoNaoPermitido(double almoxarifado, double material) {
    return "ATENÇÃO: O almoxarifado " + rtl::FormatFloat("0", almoxarifado) +
           " não está permitido para o material/produto " + rtl::FormatFloat("0", material) + "!\r\n" +
           "Verifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.";
}

rtl::Variant FatorConversaoMaterial(double material, const std::string& unidade) {
    auto q = ConsultaAberta(
        "SELECT FATOR_CONVERSAO FROM KORVA_MAT.V_CONVERSAO_UNIDADE\n"
        " WHERE CODIGO_MATERIAL = :MATERIAL AND UNIDADE_MEDIDA_CONVERSAO = :UNIDADE",
        {{"MATERIAL", material}, {"UNIDADE", unidade}});
    return q->IsEmpty() ? rtl::Variant() : q->FieldByName("FATOR_CONVERSAO").Value();
}

double ParteRateada(double r, double valor, double desconto, double despesas, double frete) {
    auto R = [r](double v) { return rtl::BankersRoundTo(r * v, -2); };
    return R(valor) - R(desconto) + R(despesas) + R(frete);
}

// ---------------------------------------------------------------- lookups

std::string PesquisaGlobal(const std::string& sql, int campoPadrao, const Parametros& binds) {
    F_PesquisaGlobal5->Parametros = binds;
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 1, campoPadrao, 3, pgWordSearch, "");
    return v.IsNullOrEmpty() ? std::string() : rtl::Trim(v.AsString());
}

std::string SQLSituacoesICMS() {
    return "SELECT CODIGO_SITUACAO_TRIBUTARIA \"Código\", DESCRICAO \"Descrição\"\n"
           "  FROM KORVA_FIS.SITUACAO_TRIBUTARIA ORDER BY 1";
}

std::string SQLSituacoesIPI() {
    return "SELECT CODIGO_SITUACAO_TRIBUTARIA \"Código\", DESCRICAO \"Descrição\"\n"
           "  FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE OPERACAO = 'E' ORDER BY 1";
}

std::string SQLSituacoesPISCOFINS() {
    return "SELECT CODIGO_SITUACAO_TRIBUTARIA \"Código\", DESCRICAO \"Descrição\"\n"
           "  FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'E' ORDER BY 1";
}

std::string SQLFornecedores() {
    return "SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM KORVA_MAT.FORNECEDOR ORDER BY 1";
}

std::string SQLPesquisaColuna(int coluna) {
    switch (coluna) {
        case 2: return SQLSituacoesICMS();
        case 3: return SQLSituacoesIPI();
        case 4: return SQLSituacoesPISCOFINS();
        case 6: return SQLFornecedores();
        default: return std::string();
    }
}

std::string SQLContasMaterial() {
    return "SELECT DISTINCT E.CODIGO_EMPENHO \"Conta Contábil\", E.DESCRICAO \"Descrição\"\n"
           "  FROM KORVA_GER.EMPENHO E\n"
           "  JOIN KORVA_GER.GRUPO_EMPENHO GE ON GE.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
           "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
           "  JOIN KORVA_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO\n"
           " WHERE E.ATIVO = 1 AND GE.TIPO IN ('D', 'I')\n"
           "   AND ((NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 AND G.CODIGO_EMPENHO IS NOT NULL\n"
           "         AND E.CODIGO_EMPENHO = G.CODIGO_EMPENHO)\n"
           "     OR (NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 AND G.CODIGO_EMPENHO IS NULL\n"
           "         AND E.CODIGO_EMPENHO IN (SELECT GO.CODIGO_EMPENHO FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO GO\n"
           "                                   WHERE GO.CODIGO_FAMILIA = G.CODIGO_FAMILIA\n"
           "                                     AND GO.CODIGO_GRUPO = G.CODIGO_GRUPO))\n"
           "     OR NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 1)\n";
}

std::string SQLObjetosCusto(bool daConta) {
    std::string sql =
        "SELECT O.CODIGO_OBJETO_CUSTO \"Código\", O.DESCRICAO \"Descrição\"\n"
        "  FROM KORVA_GER.OBJETO_CUSTO O\n"
        " WHERE O.ATIVO = 1\n"
        "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT OF.CODIGO_OBJETO_CUSTO FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OF\n"
        "                                   JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO ="
        " OF.CODIGO_FUNCIONARIO\n"
        "                                  WHERE FU.USERNAME = USER)\n";
    if (daConta)
        sql += "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO\n"
               "                                   FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
               "                                  WHERE CO.CODIGO_CONTA_CONTABIL = :CONTA)\n";
    return sql;
}

std::string SQLPartesOrdens(bool direta, const std::string& emOrdens) {
    const std::string grupos =
        direta ? "SELECT I.CODIGO_MATERIAL, C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, SUM(C.VALOR) VALOR\n"
                 "  FROM KORVA_MAT.ITEM_COMPRA_CUSTO C\n"
                 "  JOIN KORVA_MAT.ITEM_COMPRA I ON I.ID_ITEM_COMPRA = C.ID_ITEM_COMPRA\n"
                 " WHERE I.CODIGO_MATERIAL = :MATERIAL AND I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA" +
                     emOrdens + "\n GROUP BY I.CODIGO_MATERIAL, C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO"
               : "SELECT I.CODIGO_MATERIAL, S.CODIGO_EMPENHO, S.CODIGO_OBJETO_CUSTO, SUM(I.VALOR_TOTAL) VALOR\n"
                 "  FROM KORVA_MAT.ITEM_COMPRA I\n"
                 "  LEFT JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA\n"
                 " WHERE I.CODIGO_MATERIAL = :MATERIAL AND I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA" +
                     emOrdens + "\n GROUP BY I.CODIGO_MATERIAL, S.CODIGO_EMPENHO, S.CODIGO_OBJETO_CUSTO";
    return "SELECT G.CODIGO_MATERIAL, G.CODIGO_EMPENHO, E.DESCRICAO DESC_EMPENHO,\n"
           "       G.CODIGO_OBJETO_CUSTO, OC.DESCRICAO DESC_OBJETO_CUSTO,\n"
           "       G.VALOR / (SELECT SUM(X.VALOR) FROM (" +
           grupos + ") X) RATEIO\n  FROM (" + grupos +
           ") G\n"
           "  LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = G.CODIGO_EMPENHO\n"
           "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = G.CODIGO_OBJETO_CUSTO\n"
           " ORDER BY 2, 4";
}

}  // namespace korva::mapeamento_xml

namespace korva::mapeamento_xml {

// ---------------------------------------------------------------- the category's mappings and the carrier's rules

std::string SQLDePara(DeParaCodigo codigo) {
    switch (codigo) {
        case DeParaCodigo::Cfop:
            return "SELECT CODIGO_NATUREZA_OPERACAO_PARA FROM KORVA_MAT.DEPARA_NATUREZA_OPERACAO\n"
                   " WHERE CODIGO_NATUREZA_OPERACAO_DE = :DE AND SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA";
        case DeParaCodigo::Icms:
            return "SELECT CODIGO_ST_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA\n"
                   " WHERE CODIGO_ST_DE = :DE AND SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA";
        case DeParaCodigo::Ipi:
            return "SELECT CODIGO_SITUACAO_IPI_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI\n"
                   " WHERE CODIGO_SITUACAO_IPI_DE = :DE AND SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA";
    }
    return {};
}

std::string DePara(db::Query& consulta, const rtl::Variant& de, double categoria) {
    consulta.Close();
    consulta.ParamByName("DE").SetValue(de);
    consulta.ParamByName("CATEGORIA").SetAsFloat(categoria);
    consulta.Open();
    if (consulta.IsEmpty() || consulta.Fields(0).IsNull()) return {};
    return rtl::Trim(consulta.Fields(0).AsString());
}

std::string SQLMaterialFornecedor() {
    return "SELECT MF.CODIGO_MATERIAL, MF.CODIGO_FORNECEDOR, M.DESCRICAO, M.ID_CLASSIFICACAO_FISCAL\n"
           "  FROM KORVA_MAT.MATERIAL_FORNECEDOR MF\n"
           "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL\n"
           // The save records the code by its digits ("AB-123" as "123").
           " WHERE (MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR\n"
           "        OR MF.CODIGO_MATERIAL_FORNECEDOR = KORVA.SO_NUMERO(:CODIGO_MATERIAL_FORNECEDOR))\n"
           "   AND MF.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F\n"
           "                                 WHERE KORVA.SO_NUMERO(F.CGC) = KORVA.SO_NUMERO(:CNPJ))\n"
           " ORDER BY MF.CODIGO_FORNECEDOR";
}

bool AbreMaterialFornecedor(db::Query& consulta, db::Dataset& linha, const std::string& codigoProduto,
                            const std::string& cnpjEmitente) {
    consulta.Close();
    consulta.ParamByName("CODIGO_MATERIAL_FORNECEDOR").SetAsString(codigoProduto);
    consulta.ParamByName("CNPJ").SetAsString(cnpjEmitente);
    consulta.Open();
    if (!consulta.IsEmpty()) return true;
    SemMaterialFornecedor(linha);
    return false;
}

void SemMaterialFornecedor(db::Dataset& linha) {
    for (const char* c : {"ProdutoPara", "DescricaoProdutoPara", "CodigoAlmoxarifado", "AplicacaoDireta"})
        linha.FieldByName(c).Clear();
}

void ValorLiquidoItem(db::Dataset& d) {
    ValorLiquidoItem(d.FieldByName("ProdutoValor"), d.FieldByName("DescontoItem"), d.FieldByName("DespesasAcessorias"),
                     d.FieldByName("ProdutoValorLiquido"));
}

void ValorLiquidoItem(const db::Field& valor, const db::Field& desconto, const db::Field& despesas,
                      db::Field& liquido) {
    double v = valor.AsFloat();
    if (const double d = desconto.AsFloat(); d > 0) v -= d;
    if (const double d = despesas.AsFloat(); d > 0) v += d;
    liquido.SetAsFloat(rtl::SimpleRoundTo(v, -2));
}

void EscreveImpostosDeclarados(db::Dataset& d, const ImpostosDeclarados& i) {
    const std::pair<const char*, const std::string*> colunas[] = {
        {"AliquotaIcms", &i.AliquotaICMS}, {"AliquotaIcmsST", &i.AliquotaICMSST}, {"AliquotaIPI", &i.AliquotaIPI},
        {"BaseCalculoIcms", &i.BaseICMS},  {"BaseCalculoIcmsST", &i.BaseICMSST},  {"BaseCalculoIPI", &i.BaseIPI},
        {"ValorIcms", &i.ValorICMS},       {"ValorIcmsST", &i.ValorICMSST},       {"ValorIPI", &i.ValorIPI},
    };
    for (const auto& [campo, texto] : colunas)
        if (!rtl::Trim(*texto).empty()) d.FieldByName(campo).SetAsFloat(leitura_xml::ValorXmlEstrito(*texto));
}

rtl::Variant PesquisaCategoriaEntrada() {
    return F_PesquisaGlobal5->Open(
        "SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Descrição\"\n"
        "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA ORDER BY DESCRICAO",
        1, 2, 3, pgWordSearch, "");
}

bool PreenchimentoPendente(bool semData, const std::string& categoria) {
    int codigo = 0;
    const bool inteiro = rtl::TryStrToInt(rtl::Trim(categoria), codigo);
    return semData || !inteiro || codigo == 0;
}

void AbreParametroCTe(db::Query& consulta, double categoria, const std::string& descricao) {
    consulta.Close();
    consulta.SQL.SetText("SELECT P.*, M.ID_CLASSIFICACAO_FISCAL FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE P\n"
                         "  LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
                         " WHERE P.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA\n"
                         "   AND UPPER(P.MATERIAL_DESCRICAO_DE) = UPPER(:DESCRICAO)");
    consulta.ParamByName("CATEGORIA").SetAsFloat(categoria);
    consulta.ParamByName("DESCRICAO").SetAsString(rtl::UpperCase(descricao));
    consulta.Open();
}

std::string SQLRegrasTransportadora() {
    return "SELECT CASE WHEN NVL(C.FRETE, 0) = 1 AND NVL(T.ID_TRANSP_PARAMETROS_REGRAS, 0) > 0\n"
           "             AND NVL((SELECT CK.UTILIZA_FECHAMENTO_FIN_FRETE FROM KORVA.CONFIG_KORVA CK WHERE ROWNUM ="
           " 1), 0) = 1\n"
           "            THEN 1 ELSE 0 END GERA_TITULO_FRETE_AUTO,\n"
           "       P.NUMERO, P.PERCENTUAL, P.DIAS_VENCIMENTO, T.RAZAO_SOCIAL,\n"
           "       NVL(T.CRITERIO_APROVACAO_PARCELAS, 'T') CRITERIO_APROVACAO_PARCELAS,\n"
           "       (SELECT MAX(P2.NUMERO) FROM KORVA_VEN.TRANSP_PARAMETROS_PARCELAS P2\n"
           "         WHERE P2.ID_TRANSP_PARAMETROS_REGRAS = T.ID_TRANSP_PARAMETROS_REGRAS) ULTIMA_PARCELA\n"
           "  FROM KORVA_MAT.FORNECEDOR F\n"
           "  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA ="
           " :sequencial_categoria_entrada\n"
           "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = F.ID_ENTIDADE\n"
           "  LEFT JOIN KORVA_VEN.TRANSP_PARAMETROS_PARCELAS P ON P.ID_TRANSP_PARAMETROS_REGRAS ="
           " T.ID_TRANSP_PARAMETROS_REGRAS\n"
           " WHERE F.CODIGO_FORNECEDOR = :codigo_fornecedor\n"
           " ORDER BY P.NUMERO";
}

std::vector<ParcelaRegra> ParcelasRegras(db::Dataset& regras, double total, const ModoParcelas& modo) {
    std::vector<ParcelaRegra> r;
    double acumulado = 0;
    auto numero = [&](const char* campo) {
        const db::Field& f = regras.FieldByName(campo);
        return f.IsNull() ? 0 : static_cast<int>(f.AsInteger());
    };
    for (regras.First(); !regras.Eof(); regras.Next()) {
        if (modo.ignoraSemNumero && regras.FieldByName("NUMERO").IsNull()) continue;
        ParcelaRegra p;
        p.numero = numero("NUMERO");
        const int ultima = numero("ULTIMA_PARCELA");
        const db::Field& percentual = regras.FieldByName("PERCENTUAL");
        if (modo.ultimaLevaRestante && p.numero == ultima) {
            p.valor = rtl::SimpleRoundTo(total - acumulado, -2);
        } else {
            p.valor = rtl::SimpleRoundTo(total * (percentual.IsNull() ? 0 : percentual.AsFloat()) / 100, -2);
            acumulado += p.valor;
        }
        if (p.valor <= 0) continue;
        const db::Field& dias = regras.FieldByName("DIAS_VENCIMENTO");
        p.dias = dias.IsNull() ? 0 : dias.AsFloat();
        p.aprovado = modo.aprovaPrimeira && p.numero == 1 && ultima > 1 ? 1 : 0;
        r.push_back(p);
    }
    return r;
}

namespace {

std::string LinhasProdutoCategoria(const ItemSemRegra& i) {
    return "\r Produto: " + i.Produto + " - " + i.Descricao + "\r Categoria: " + i.Categoria + " - " +
           i.CategoriaDescricao;
}

}  // namespace

std::string TextoSemRegraICMS(const ItemSemRegra& i) {
    return "Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: " + LinhasProdutoCategoria(i) +
           "\r UF Origem: " + i.UFOrigem + "\r UF Destino: " + i.UFDestino + "\r Natureza: " +
           std::to_string(i.Natureza) + "\r Enquadramento: " + i.Enquadramento + "\r Data Entrada: " + i.DataEntrada;
}

std::string TextoSemRegraIPI(const ItemSemRegra& i) {
    return "Não foi encontrado uma Regra de impostos de IPI para entrada desse produto: " + LinhasProdutoCategoria(i) +
           "\r Fornecedor: " + rtl::FormatFloat("0", i.IdEntidade) + " - " + i.Remetente + "\r Data Entrada: " +
           i.DataEntrada + "\rClassificação Fiscal: " + std::to_string(i.ClassificacaoFiscal);
}

std::string TextoSemRegraPISCOFINS(const ItemSemRegra& i) {
    return "Não foi encontrado uma Regra de impostos de PISCOFINS para entrada desse produto: " +
           LinhasProdutoCategoria(i) + "\r UF Origem: " + i.UFOrigem + "\r UF Destino: " + i.UFDestino +
           "\r Natureza: " + std::to_string(i.Natureza) + "\r Enquadramento: " + i.Enquadramento;
}

std::string CodigoRegra(const rtl::Variant& v, int digitos) {
    if (v.IsNullOrEmpty()) return {};
    const std::string t = rtl::Trim(v.AsString());
    double n = 0;
    if (!rtl::TryStrToFloat(t, n)) return t;
    return rtl::PadLeft(rtl::FormatFloat("0", n), digitos, '0');
}

// ---------------------------------------------------------------- DANFE

void VisualizaDanfe(const std::string& chaveAcesso, double empresa, size_t limite) {
    // The key names a file and goes into a URL: 44 digits and nothing else.
    const std::string chave = rtl::Trim(chaveAcesso);
    if (rtl::Length(chave) != 44 || rtl::OnlyDigits(chave) != chave)
        throw rtl::Exception("Chave de acesso inválida para visualizar o DANFE: " + chave);
    TF_Nota_Entrada_Novo* registro = F_Nota_Entrada_Novo;
    if (!registro) throw rtl::Exception("O cadastro de notas de entrada não está aberto.");
    if (!registro->IdHTTP1) {
        registro->Q_ParametrosEDoc->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
        registro->ConectaEDoc();
    }
    net::HttpClient& http = *registro->IdHTTP1;
    const std::string servidor = registro->ServerURL;

    const net::HttpResponse resposta =
        http.Get(servidor + "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + net::PercentEncode(chave) + "&Url=1");
    resposta.EnsureSuccess();
    const std::string endereco = rtl::Trim(resposta.Body);

    // Only a PDF the manager itself serves is fetched and handed to the desktop.
    std::string pdf;
    try {
        const net::Url url = net::ParseUrl(endereco);
        const net::Url gerenciador = net::ParseUrl(servidor);
        if ((url.Scheme != "http" && url.Scheme != "https") || url.Host != gerenciador.Host) return;
        const size_t limiteAnterior = http.MaxBodyBytes;
        rtl::ScopeExit restaura([&] { http.MaxBodyBytes = limiteAnterior; });
        http.MaxBodyBytes = limite;
        const net::HttpResponse arquivo = http.Get(endereco);
        if (!arquivo.Ok() || arquivo.Body.compare(0, 5, "%PDF-") != 0) return;
        pdf = arquivo.Body;
    } catch (const std::exception&) {
        // A failed download is not an error of the screen.
        return;
    }
    const std::string nome = rtl::SafeJoin(rtl::TempFolder(), chave + ".pdf");
    {
        std::ofstream f(nome, std::ios::binary | std::ios::trunc);
        f.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
        if (!f) return;
    }
    AbreArquivo(nome);
}

}  // namespace korva::mapeamento_xml
