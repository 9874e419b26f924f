// The entry category of the mapping screen: its exit check, which builds the
// mapping rows once (one per NF-e det, or the CT-e's freight row) from the
// supplier's mapping memory or the entry-tax rules, and loads the category's
// flags; the entry date's and the category field's small handlers.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_campos.h"

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "invoice/U_RegraImpostoEntrada.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "xmlimport/U_Mapeamento_XML_Tela.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_leituras.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_xml.h"

namespace korva {

using namespace leitura_xml;

namespace {

// Reads as 0 when the dataset is closed or empty, the field is missing or the value is null. The
// category flags are compared with 1, so an absent flag counts as switched off.
int Inteiro(db::Dataset& d, const char* campo) {
    db::Field* f = d.Active() && !d.IsEmpty() ? d.FindField(campo) : nullptr;
    return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

// Text counterpart of Inteiro: the same four cases give an empty string, so callers need no null
// test of their own.
std::string Campo(db::Dataset& d, const char* campo) {
    db::Field* f = d.Active() && !d.IsEmpty() ? d.FindField(campo) : nullptr;
    return f && !f->IsNull() ? rtl::Trim(f->AsString()) : std::string();
}

// A value text of the document written into a float field; empty leaves it.
void Valor(db::Field& f, const std::string& texto) {
    // An amount as the layout writes it needs no trimming first.
    if (double v = 0; DecimalXml(texto, v))
        f.SetAsFloat(v);
    else if (!rtl::Trim(texto).empty())
        f.SetAsFloat(ValorXmlEstrito(texto));
}
void Valor(db::Dataset& d, const char* campo, const std::string& texto) { Valor(d.FieldByName(campo), texto); }

// A field of the row being written, trimmed.
std::string Texto(const db::Field& f) { return f.IsNull() ? std::string() : rtl::Trim(f.AsString()); }

// For display in the "De" columns: a code of just "-1" shows as empty. The mapping lookups take
// the code before this stripping.
std::string SemMenosUm(const std::string& cst) {
    return cst.find("-1") == std::string::npos ? cst : rtl::StringReplace(cst, "-1", "", true);
}

// The texts of an item's prod that the build reads, found in one walk: the
// first child of each name in prod's namespace, as Texto finds it.
struct Prod {
    // These values index both texto and kNomes, so the two lists must keep the same order. kCampos
    // stays last because it is the count.
    enum { cProd, xProd, qCom, uCom, vUnCom, vProd, vFrete, vDesc, vOutro, CFOP, kCampos };
    std::string texto[kCampos];
    // A null prod leaves every text empty, and the row then keeps its amount fields unset. A
    // repeated element is ignored after its first occurrence.
    explicit Prod(xml::Node prod) {
        static constexpr std::string_view kNomes[kCampos] = {"cProd", "xProd",  "qCom",  "uCom",   "vUnCom",
                                                             "vProd", "vFrete", "vDesc", "vOutro", "CFOP"};
        // Kept apart from the texts because an element may be present but empty: it still counts
        // as the first one, and a later namesake must not replace it.
        bool lido[kCampos] = {};
        for (xml::Node c = prod ? prod.FirstChild() : xml::Node(); c; c = c.Next()) {
            const std::string_view nome = c.Name();
            for (int i = 0; i < kCampos; ++i)
                if (!lido[i] && nome == kNomes[i] && c.SameNamespace(prod)) {
                    lido[i] = true;
                    texto[i] = c.Text();
                    break;
                }
        }
    }
    const std::string& operator[](int campo) const { return texto[campo]; }
};

// What one mapping gives each code the items bring, asked once per code: a
// document brings a few CFOPs and situations for all its items.
template <typename T>
class PorCodigo {
public:
    // Runs le on the first request for a code and returns the stored result afterwards: twenty
    // items with CFOP 5102 cost one call. An empty result is remembered too, while an le that
    // throws stores nothing. The returned reference stays valid as more codes come in, because
    // unordered_map does not move its elements.
    template <typename F>
    const T& Le(const std::string& codigo, F&& le) {
        if (auto it = lidos_.find(codigo); it != lidos_.end()) return it->second;
        return lidos_.emplace(codigo, le()).first->second;
    }

private:
    std::unordered_map<std::string, T> lidos_;
};

}  // namespace

// ---------------------------------------------------------------- "De" codes

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CodigoDe(TipoCodigo Tipo, const std::string& Codigo) {
    // ICMS and PIS/COFINS codes are just trimmed. IPI codes also lose their dots and are padded to
    // three digits: "50" becomes "050" and "0.50" becomes "050". Callers must pass an IPI code
    // through here before a lookup, or the key will not match.
    std::string c = rtl::Trim(Codigo);
    if (Tipo == TipoCodigo::Ipi) {
        // An item without IPI group is keyed, read and written, as "049".
        c = rtl::StringReplace(c, ".", "", true);
        if (c.empty()) return "049";
        return rtl::PadLeft(c, 3, '0');
    }
    return c;
}

// ---------------------------------------------------------------- the category exit

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaExit(ui::Component*) {
    // Cleared before anything can throw, so a blank, zero or unregistered category leaves both
    // switched off instead of keeping the previous category's values.
    vRealizaApontamentoRetornoNotaRemessa = 0;
    vIdModalidadeTransporte = 0;
    const std::string texto = rtl::Trim(edt_CategoriaEntrada->Text());
    const double categoria = ConverteTextoValor(texto, 0);
    {
        // A blank field skips the lookup and empties the label.
        const rtl::Variant d = texto.empty() ? rtl::Null()
                                             : BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO",
                                                               "SEQUENCIAL_CATEGORIA_ENTRADA", "", rtl::Variant(texto));
        lblCategoria->Caption = d.IsNullOrEmpty() ? std::string() : d.AsString();
    }
    if (categoria > 0) {
        // Must come before the build: DeParaPisCofins may set this back to true for the new rows.
        if (categoria != old_Categoria) permiteAlterarAliqPISCOFINS = false;
        q_CategoriaEntrada->Close();
        // The query is closed first so that the parameter takes effect on reopening. It then stays
        // open, and the rest of this handler reads its flags from it.
        q_CategoriaEntrada->ParamByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsFloat(categoria);
        q_CategoriaEntrada->Open();
        if (ui::GridColumn* c = ColunaMapeamento("QtdeCxPc"))
            c->Visible = Inteiro(*q_CategoriaEntrada, "UTILIZA_QUANTIDADE_CAIXA") == 1;
        if (q_CategoriaEntrada->IsEmpty()) {
            // The focus goes back before the throw, and SeqCategoriaEntrada is not touched yet, so
            // an unregistered code does not become the current category.
            if (edt_CategoriaEntrada->CanFocus()) edt_CategoriaEntrada->SetFocus();
            throw rtl::Exception("Categoria de entrada não cadastrada");
        }
        // Has to be set before the build, since the mapping lookups and the rule searches take the
        // category from here and not from the edit field.
        SeqCategoriaEntrada = rtl::Variant(categoria);
        vPermiteTrasporteInterestadual = Inteiro(*q_CategoriaEntrada, "PERMITIR_TRANSP_INTERESTADUAL");
        vSolicitaBoletimOcorrencia = Inteiro(*q_CategoriaEntrada, "SOLICITAR_BOLETIM_OCORRENCIA");
        // buscaDeParaCategoria sets old_Categoria before its first row. If the build throws, the
        // flags below are not loaded in this exit; the next exit finds old_Categoria nonzero,
        // skips the build and loads them.
        if (old_Categoria == 0) {
            // The rows are built once; the category is locked from then on.
            buscaDeParaCategoria();
            // A document that gave no rows leaves the field open for another code.
            if (!RxMemoryData->IsEmpty()) edt_CategoriaEntrada->ReadOnly = true;
        }
        vRealizaApontamentoRetornoNotaRemessa = Inteiro(*q_CategoriaEntrada, "REALIZAR_APONTAMENTO_RET_REM");
        vCategoriaServico = Inteiro(*q_CategoriaEntrada, "SERVICOS");
        vObrigatorioTituloPagar = Inteiro(*q_CategoriaEntrada, "OBRIGATORIO_TITULO_PAGAR");
        vIdModalidadeTransporte = Inteiro(*q_CategoriaEntrada, "ID_MODALIDADE_TRANSPORTE");
        const bool quantidades = Inteiro(*q_CategoriaEntrada, "DEVOLUCAO") == 1 ||
                                 Inteiro(*q_CategoriaEntrada, "NOTA_COMPLEMENTO") == 1;
        // The two quantities can be typed over just for a category marked as a return or as a
        // complementary note; any other category locks them again.
        for (const char* c : {"QuantidadeConvertida", "QuantidadeCompra"}) ColunaMapeamento(c)->Editing = quantidades;
        V_Categoria_CreditaICMS = Inteiro(*q_CategoriaEntrada, "CREDITA_ICMS");
        V_Categoria_CreditaIPI = Inteiro(*q_CategoriaEntrada, "CREDITA_IPI");
        geraTitulosAutomaticos();
    }
    // Runs without a category as well: the flag was zeroed on entry, so the column is then hidden.
    ColunaMapeamento("NotaRemessa")->Visible = vRealizaApontamentoRetornoNotaRemessa == 1;
    if (!RxMemoryData->IsEmpty()) {
        // The reduction column is shown or hidden for the whole grid according to the IcmsDe of
        // the row the dataset stands on at this moment.
        const std::string icms = Campo(*RxMemoryData, "IcmsDe");
        auto q = ConsultaAberta(
            "SELECT CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA\n"
            " WHERE TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = :CST",
            {{"CST", ConverteTextoValor(icms, 0)}});
        // A CST not found in the table reads as 0 and 0, which hides the column and leaves the
        // stored reductions alone.
        const int tributacao = Inteiro(*q, "CODIGO_TIPO_TRIBUTACAO"), reducao = Inteiro(*q, "CODIGO_TIPO_REDUCAO");
        // Type 1 with reduction type 2 shows the column. Type 1 with reduction type 0 or null
        // hides it and enters the block below.
        ColunaMapeamento("ReducaoIcms")->Visible = tributacao == 1 && reducao != 0;
        if (tributacao == 1 && reducao == 0 &&
            RxMemoryDataAux->Editing()) {
            // The zero goes to the auxiliary dataset and to the mapping row together, so the two
            // agree on there being no reduction.
            RxMemoryDataAux->FieldByName("ReducaoIcms").SetAsFloat(0);
            // A row already being edited or inserted is used as it is; the Post below then saves
            // its other pending changes along with the zero.
            if (RxMemoryData->State() == db::dsBrowse) RxMemoryData->Edit();
            RxMemoryData->FieldByName("ReducaoIcms").SetAsFloat(0);
            RxMemoryData->Post();
        }
        EscolhePaineis();
    }
    lbPreenchimento->Visible = PreenchimentoPendente();
    HabilitaDesabilitaImpostoEntradaAutomatico();
    if (TipoDocumentoXML == "NFe") leIBSCBSTotal();
    // A query that was not opened or found nothing reads as 0, which leaves the three distribution
    // columns editable. A travel-expense category locks them.
    const bool viagem = Inteiro(*q_CategoriaEntrada, "UTILIZA_DESPESA_VIAGEM") == 1;
    for (const char* c : {"CodigoContaContabil", "CodigoObjetoCusto", "Valor"})
        if (ui::GridColumn* col = view_Distribuicao->ColumnByFieldName(c)) col->Editing = !viagem;
    // The issue date decides here, not the entry date, so changing the entry date does not show or
    // hide these bands.
    const bool bandas = TributacaoIBSCBS(edt_DataEmi->Date());
    for (int b = 8; b <= 11; ++b) cxGrid1DBBandedTableView1->Bands(b).Visible = bandas;
    cxGrid1DBBandedTableView1->Refresh();
}

// The category exit and the entry date's handler both ask here, so lbPreenchimento follows one
// condition whichever field changed last.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PreenchimentoPendente() const {
    return mapeamento_xml::PreenchimentoPendente(edt_Data->IsEmpty(), edt_CategoriaEntrada->Text());
}

// ---------------------------------------------------------------- the grid build

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::buscaDeParaCategoria() {
    const double categoria = ConverteTextoValor(rtl::Trim(edt_CategoriaEntrada->Text()), 0);
    if (categoria <= 0) return;
    // Set before the build and not after it, which is what makes the build a one-time step for the
    // category exit even when it fails halfway.
    old_Categoria = categoria;
    // The state of automatic taxes when the build starts governs it.
    const bool automatico = vImpostoEntradaAutomatico;
    // Keeps the grid from redrawing at each field of each row. The guard below turns the controls
    // on again however the method ends, exceptions included.
    RxMemoryData->DisableControls();
    struct Libera {
        db::Dataset& d;
        ~Libera() { d.EnableControls(); }
    } libera{*RxMemoryData};
    // Empty means the grid is complete. It is filled again just in the two handlers below, so it
    // must be cleared before the first row.
    MotivoGradeIncompleta.clear();
    // The rules of the invoice's category are read once for all its items,
    // and what the rows' handlers read of the store once for the build.
    MemoriaRegrasEntrada regras;
    // Exists for the length of the build. Outside it the pointer is null, and DeParaLido,
    // MapeiaProduto, LePisCofinsPara and PermiteInterestadual go straight to the database.
    leituras_ = std::make_unique<leituras_montagem::Leituras>();
    // Declared after libera, so it is destroyed first: the remembered readings are already gone
    // when EnableControls lets the grid react, and later edits read current data.
    struct Esquece {
        std::unique_ptr<leituras_montagem::Leituras>& l;
        ~Esquece() { l.reset(); }
    } esquece{leituras_};
    // A build that stops leaves the rows made so far; the save refuses them.
    try {
        if (TipoDocumentoXML == "NFe")
            ConstroiLinhasNFe(automatico);
        else
            ConstroiLinhaCTe(automatico);
    } catch (const rtl::EAbort&) {
        // Its box was shown already: the save names the item it stopped at.
        auto texto = [this](const char* c) { return rtl::Trim(RxMemoryData->FieldByName(c).AsString()); };
        // The dataset still stands on the row being written, and the builders fill the supplier's
        // code and description early, so the text can name the item.
        MotivoGradeIncompleta = "a montagem dos itens foi interrompida no item \"" + texto("ProdutoDe") + " - " +
                                texto("ProdutoDescricao") + "\".";
        throw;
    } catch (const std::exception& e) {
        // The message is kept for the save and the exception goes on to the caller, so the
        // category exit also stops here.
        MotivoGradeIncompleta = e.what();
        throw;
    }
}

int TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ItensDocumento() const {
    // Gives the number of rows a complete build makes: one per det for an NF-e, the single freight
    // row otherwise.
    if (TipoDocumentoXML != "NFe") return 1;
    int n = 0;
    // Filho finds the first det, but the siblings after it can be other elements, so each name is
    // tested.
    for (xml::Node det = Filho(InfDocumento(), "det"); det; det = det.Next())
        if (det.Name() == "det") ++n;
    return n;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConstroiLinhasNFe(bool Automatico) {
    calcula_qtd = Inteiro(*q_CategoriaEntrada, "INFORMAR_QTDE_AUX_MOV_ESTOQUE");
    db::MemTable& d = *RxMemoryData;
    const CamposLinhaMapeamento& l = *linha_;
    xml::Node inf = InfDocumento();
    // Each det's number and prod texts, read once while the det is at hand,
    // for the readings beforehand and for its row; its imposto's groups are
    // read with its row.
    struct Item {
        int id;
        Prod prod;
        xml::Node imposto;
    };
    // The items are gathered in a first pass so that LeProdutos gets all product codes and units
    // at once; the rows are written in a second pass.
    std::vector<Item> itens;
    {
        std::vector<std::pair<std::string, std::string>> produtos;
        for (xml::Node det = Filho(inf, "det"); det; det = det.Next())
            if (det.Name() == "det") {
                const Filhos filhos(det);
                // An absent or empty nItem numbers the item by its place.
                const int id = rtl::StrToIntDef(det.Attribute("nItem"), static_cast<int>(itens.size()) + 1);
                // This reference is good until the next emplace_back, which may move the items. It
                // is used just within this turn of the loop.
                const Item& it = itens.emplace_back(Item{id, Prod(filhos["prod"]), filhos["imposto"]});
                // The unit is normalized for the lookup alone, so "un " is looked up as "UN"; the
                // row keeps the document's own spelling.
                produtos.emplace_back(it.prod[Prod::cProd], rtl::UpperCase(rtl::Trim(it.prod[Prod::uCom])));
            }
        // Must precede the row loop: MapeiaProduto asks leituras_ for these products first and
        // queries the database for a product that was not read.
        leituras_->LeProdutos(produtos, CNPJEmitente);
    }
    // The category's mappings are the same for every row of the build.
    PorCodigo<std::string> cfops, icms, ipis;
    PorCodigo<PisCofinsPara> pisCofinsParas;
    for (const Item& it : itens) {
        const Prod& prod = it.prod;
        const Filhos imposto(it.imposto);
        // The row stays open until the Post at the end of the loop. Writing the material can post
        // it in between, and MapeiaProduto then reopens it.
        d.Append();
        l.ProdutoDe.SetAsString(prod[Prod::cProd]);
        // A description of no more than 40 bytes has no more than 40 characters.
        const std::string& descricao = prod[Prod::xProd];
        l.ProdutoDescricao.SetAsString(descricao.size() <= 40 ? descricao : rtl::LeftStr(descricao, 40));
        l.id_item.SetAsInteger(it.id);
        Valor(l.ProdutoQtde, prod[Prod::qCom]);
        l.UnidadeMedida.SetAsString(prod[Prod::uCom]);
        Valor(l.ProdutoUnitario, prod[Prod::vUnCom]);
        Valor(l.ProdutoValor, prod[Prod::vProd]);
        Valor(l.ValorFrete, prod[Prod::vFrete]);
        Valor(l.DescontoItem, prod[Prod::vDesc]);
        Valor(l.DespesasAcessorias, prod[Prod::vOutro]);
        // Needs the value, discount and other expenses already in the row. The freight is not
        // among its inputs.
        mapeamento_xml::ValorLiquidoItem(l.ProdutoValor, l.DescontoItem, l.DespesasAcessorias, l.ProdutoValorLiquido);
        l.CfopDe.SetAsString(prod[Prod::CFOP]);

        // Besides writing the product, this sets IdClassificacaoFiscal, which the three tax rules
        // below search by, so it has to run before them. The supplier code it returns serves the
        // IPI fallback.
        const double fornecedorMaterial = MapeiaProduto(prod[Prod::cProd]);
        // Read back from the field because Texto trims it; the trimmed code is the key of the
        // per-build memory.
        const std::string cfopDe = Texto(l.CfopDe);
        const std::string cfopPara = cfops.Le(cfopDe, [&] { return DeParaCfop(cfopDe); });

        // Fills the ICMS members (rates, bases, values) besides the CST. They are overwritten for
        // each item, so every use of them must come after this call and before the next item.
        leGrupoICMS(imposto["ICMS"], CstICMS);
        l.IcmsDe.SetAsString(SemMenosUm(CstICMS));
        const std::string icmsPara = icms.Le(CstICMS, [&] { return DeParaIcms(CstICMS); });
        if (Automatico) {
            // The rule decides CFOP, CST, rate and reduction, while the withheld ST amounts and
            // the FCP still come from the document, since the supplier has already calculated
            // them.
            AplicaRegraICMS();
            Valor(l.ALIQUOTA_ICMS_ST_RETIDO, AliquotaICMSST);
            Valor(l.BASE_CALCULO_ICMS_ST_RETIDO, BaseICMSST);
            Valor(l.ALIQUOTA_RED_ICMS_ST_RETIDO, AliquotaICMSReducaoST);
            Valor(l.VALOR_ICMS_ST_RETIDO, ValorICMSST);
            CopiaFCP();
        } else {
            l.CfopPara.SetAsString(cfopPara);
            l.IcmsPara.SetAsString(icmsPara);
        }

        leGrupoIPI(imposto["IPI"], CstIPI);
        l.IpiDe.SetAsString(SemMenosUm(CstIPI));
        // The raw CST is the key here and DeParaIpi normalizes it, so an item without IPI group is
        // looked up as "049".
        const std::string ipiPara = ipis.Le(CstIPI, [&] { return DeParaIpi(CstIPI); });
        if (Automatico) {
            AplicaRegraIPI();
        } else {
            std::string ipi = ipiPara;
            // The earlier entry is consulted when three things hold: the document brought no IPI
            // code, the product is mapped, and the mapping gave nothing. A code found in the
            // mapping wins over the history.
            if (rtl::Trim(CstIPI).empty() && !Texto(l.ProdutoPara).empty() && ipi.empty())
                ipi = IpiItemAnterior(Texto(l.ProdutoPara), cfopPara, fornecedorMaterial);
            l.IpiPara.SetAsString(ipi);
        }

        leGrupoPISCOFINS(imposto["COFINS"], "COFINS", AliquotaCOFINS, BaseCOFINS, ValorCOFINS, CstCOFINS);
        leGrupoPISCOFINS(imposto["PIS"], "PIS", AliquotaPIS, BasePIS, ValorPIS, CstPIS);
        // One CST keys the PIS/COFINS mapping and is the one shown.
        const std::string pisCofins = CodigoDe(TipoCodigo::PisCofins, CstCOFINS.empty() ? CstPIS : CstCOFINS);
        l.CofinsDe.SetAsString(SemMenosUm(pisCofins));
        if (Automatico) {
            AplicaRegraPISCOFINS();
            btnVisualizaRegrasImpostos->Visible = true;
        } else {
            // The document's figures go in first, because DeParaPisCofins works on top of them: it
            // keeps a nonzero base and replaces rate and value where the mapping has a default
            // rate.
            Valor(l.AliquotaCofins, AliquotaCOFINS);
            Valor(l.BaseCalculoCofins, BaseCOFINS);
            Valor(l.ValorCofins, ValorCOFINS);
            Valor(l.AliquotaPis, AliquotaPIS);
            Valor(l.BaseCalculoPIS, BasePIS);
            Valor(l.ValorPIS, ValorPIS);
            DeParaPisCofins(pisCofinsParas.Le(pisCofins, [&] { return LePisCofinsPara(pisCofins); }));

            Valor(l.AliquotaIcms, AliquotaICMS);
            Valor(l.AliquotaIcmsST, AliquotaICMSST);
            Valor(l.AliquotaIPI, AliquotaIPI);
            Valor(l.ReducaoIcms, AliquotaICMSReducao);
            Valor(l.BaseCalculoIcms, BaseICMS);
            Valor(l.BaseCalculoIcmsST, BaseICMSST);
            Valor(l.BaseCalculoIPI, BaseIPI);
            Valor(l.ValorIcms, ValorICMS);
            Valor(l.ValorIcmsST, ValorICMSST);
            // The same document texts fill both the ST fields and the withheld-ST fields of the
            // row.
            Valor(l.VALOR_ICMS_ST_RETIDO, ValorICMSST);
            Valor(l.ALIQUOTA_ICMS_ST_RETIDO, AliquotaICMSST);
            Valor(l.ALIQUOTA_RED_ICMS_ST_RETIDO, AliquotaICMSReducaoST);
            Valor(l.BASE_CALCULO_ICMS_ST_RETIDO, BaseICMSST);
            CopiaFCP();
            if (!rtl::Trim(ValorICMSST).empty() && rtl::Trim(ValorICMSST) != "0")
                l.FORMATO_ICMS_ST_RETIDO.SetAsFloat(1);
            else
                l.FORMATO_ICMS_ST_RETIDO.Clear();
            // Follows DeParaPisCofins, which may have filled an empty base with the net value
            // before IPI. With a net value of 100.00 and IPI of 5.00, the net value becomes 105.00
            // and a base of 100.00 becomes 105.00. A base of zero stays zero.
            if (!rtl::Trim(ValorIPI).empty()) {
                const double ipi = ValorXmlEstrito(ValorIPI);
                l.ValorIPI.SetAsFloat(ipi);
                l.ProdutoValorLiquido.SetAsFloat(rtl::SimpleRoundTo(l.ProdutoValorLiquido.AsFloat() + ipi, -2));
                // The IPI the company pays enters its PIS and COFINS credit
                // alike: the item's COFINS base is its PIS base.
                for (db::Field* base : {&l.BaseCalculoPIS, &l.BaseCalculoCofins})
                    if (base->AsFloat() != 0) base->SetAsFloat(rtl::SimpleRoundTo(base->AsFloat() + ipi, -2));
            }
            btnVisualizaRegrasImpostos->Visible = false;
        }
        // Runs with automatic taxes on or off, and before the Post so that its values belong to
        // this row.
        leIBSCBSItem(imposto["IBSCBS"]);
        d.Post();
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConstroiLinhaCTe(bool Automatico) {
    db::MemTable& d = *RxMemoryData;
    xml::Node inf = InfDocumento();
    d.Append();
    // The freight row has no supplier product code and carries item number 0, while the dets of an
    // NF-e without nItem count from 1.
    d.FieldByName("ProdutoDe").SetAsString("");
    d.FieldByName("id_item").SetAsInteger(0);
    d.FieldByName("ProdutoDescricao").SetAsString("FRETE");
    // The CT-e's total service amount serves as both unit price and total, which holds because the
    // quantity is fixed at 1.
    const std::string vPrest = Texto(inf, "vPrest/vTPrest");
    Valor(d, "ProdutoUnitario", vPrest);
    Valor(d, "ProdutoValor", vPrest);
    // Copied after ProdutoValor is written. No discount or expense is deducted for freight, so net
    // and total are equal.
    d.FieldByName("ProdutoValorLiquido").SetValue(d.FieldByName("ProdutoValor").Value());
    d.FieldByName("ProdutoQtde").SetAsFloat(1);

    db::Query p("Data_Base");
    // Looks for the category's freight parameter. With one, product, CSTs and rates come from it;
    // without one, the row has no product and uses the document's codes through the mappings.
    mapeamento_xml::AbreParametroCTe(p, SeqCategoriaEntrada.AsFloat(), "FRETE");
    // Shared by both branches, each running it once its product fields are settled. It leaves the
    // mapped codes in cfopParaMapeado and icmsParaMapeado, which the manual paths write to the row
    // afterwards.
    auto icms = [&] {
        d.FieldByName("CfopDe").SetAsString(Texto(inf, "ide/CFOP"));
        cfopParaMapeado = DeParaCfop(Campo(d, "CfopDe"));
        leGrupoICMSCTe(Filho(inf, "imp"), CstICMS);
        d.FieldByName("IcmsDe").SetAsString(SemMenosUm(CstICMS));
        icmsParaMapeado = DeParaIcms(CstICMS);
    };
    if (!p.IsEmpty()) {
        // Set before the rules, which search by the classification; the branch without a parameter
        // sets 0 for the same reason.
        IdClassificacaoFiscal = Inteiro(p, "ID_CLASSIFICACAO_FISCAL");
        d.FieldByName("UnidadeMedida").SetAsString(Campo(p, "UNIDADE_MEDIDA"));
        d.FieldByName("ProdutoPara").SetAsString(Campo(p, "CODIGO_MATERIAL"));
        // Writing ProdutoPara can post the row, as in MapeiaProduto, and the writes that follow
        // need it in editing again.
        if (d.State() == db::dsBrowse) d.Edit();
        d.FieldByName("DescricaoProdutoPara").SetAsString(Campo(p, "MATERIAL_DESCRICAO_DE"));
        icms();
        if (Automatico) {
            AplicaRegraICMS();
            AplicaRegraIPI();
            AplicaRegraPISCOFINS();
            btnVisualizaRegrasImpostos->Visible = true;
        } else {
            d.FieldByName("IcmsPara").SetAsString(Campo(p, "CST_ICMS"));
            d.FieldByName("IpiPara").SetAsString(Campo(p, "CST_IPI"));
            d.FieldByName("CofinsPara").SetAsString(Campo(p, "CST_PIS_COFINS"));
            // The rates are copied as variants, so a rate that is null in the parameter stays null
            // in the row instead of turning into 0.
            for (const auto& [campo, coluna] : {std::pair{"AliquotaIPI", "ALIQUOTA_IPI"}, {"AliquotaPis", "ALIQUOTA_PIS"},
                                                {"AliquotaCofins", "ALIQUOTA_COFINS"}, {"AliquotaIcms", "ALIQUOTA_ICMS"}})
                d.FieldByName(campo).SetValue(p.FieldByName(coluna).Value());
            // The rate is the category's; the ICMS the carrier charged is the document's.
            Valor(d, "BaseCalculoIcms", BaseICMS);
            Valor(d, "ValorIcms", ValorICMS);
            d.FieldByName("CfopPara").SetAsString(cfopParaMapeado);
            // The mapping of the document's own CST wins over the parameter's: if the parameter
            // says "00" and the mapping says "60", the row gets "60". Without a mapping the
            // parameter's code stands.
            if (!icmsParaMapeado.empty()) d.FieldByName("IcmsPara").SetAsString(icmsParaMapeado);
            btnVisualizaRegrasImpostos->Visible = false;
        }
    } else {
        IdClassificacaoFiscal = 0;
        for (const char* c : {"UnidadeMedida", "ProdutoPara", "DescricaoProdutoPara", "AplicacaoDireta"})
            d.FieldByName(c).Clear();
        icms();
        d.FieldByName("IpiDe").SetAsString(SemMenosUm(CstIPI));
        const std::string ipiPara = DeParaIpi(CstIPI);
        if (Automatico) {
            AplicaRegraICMS();
            AplicaRegraIPI();
            AplicaRegraPISCOFINS();
            // The PIS/COFINS rule writes the rates and the code but no base or value, so these are
            // set to zero here and the rates stay.
            for (const char* c : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"})
                d.FieldByName(c).SetAsFloat(0);
            CstPIS.clear();
            btnVisualizaRegrasImpostos->Visible = true;
        } else {
            d.FieldByName("CfopPara").SetAsString(cfopParaMapeado);
            d.FieldByName("IcmsPara").SetAsString(icmsParaMapeado);
            // ipiPara was looked up above, before this code replaces CstIPI. The "0" texts must be
            // set before EscreveImpostosDeclarados, which passes them on as the row's IPI.
            CstIPI = "053";
            AliquotaIPI = BaseIPI = ValorIPI = "0";
            if (!ipiPara.empty()) d.FieldByName("IpiPara").SetAsString(ipiPara);
            CstCOFINS.clear();
            CstPIS.clear();
            // Without a parameter, the manual path enters the freight with no PIS/COFINS code and
            // with zero rates, bases and values.
            d.FieldByName("CofinsDe").Clear();
            d.FieldByName("CofinsPara").Clear();
            for (const char* c : {"AliquotaCofins", "BaseCalculoCofins", "ValorCofins", "AliquotaPis", "BaseCalculoPIS",
                                  "ValorPIS"})
                d.FieldByName(c).SetAsFloat(0);
            // The texts are matched by position: rates, then bases, then values, each as ICMS,
            // ICMS ST, IPI.
            mapeamento_xml::EscreveImpostosDeclarados(
                d, {AliquotaICMS, AliquotaICMSST, AliquotaIPI, BaseICMS, BaseICMSST, BaseIPI, ValorICMS, ValorICMSST,
                    ValorIPI});
            btnVisualizaRegrasImpostos->Visible = false;
        }
        for (const char* c : {"ValorFrete", "DescontoItem", "DespesasAcessorias"}) d.FieldByName(c).SetAsFloat(0);
        d.FieldByName("UnidadeMedida").Clear();
    }
    leIBSCBSItem(No(inf, "imp/IBSCBS"));
    d.Post();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CopiaFCP() {
    // Both modes of the NF-e build call this after the ICMS group is read. An empty text leaves
    // its field unset, so an item without FCP gets no zeros from here.
    const CamposLinhaMapeamento& l = *linha_;
    Valor(l.BASE_CALCULO_FCP_ST, BaseCalculoFCPST);
    Valor(l.ALIQUOTA_CALCULO_FCP_ST, AliquotaCalculoFCPST);
    Valor(l.VALOR_FCP_ST, ValorFCPST);
    Valor(l.BASE_CALCULO_FCP_ST_RET, BaseCalculoFCPSTRet);
    Valor(l.ALIQUOTA_CALCULO_FCP_ST_RET, AliquotaCalculooFCPSTRet);
    Valor(l.VALOR_FCP_ST_RET, ValoroFCPSTRet);
}

// ---------------------------------------------------------------- the mapping memory

double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::MapeiaProduto(const std::string& cProd) {
    db::MemTable& d = *RxMemoryData;
    // Three outcomes: a null pointer means the product was not read beforehand and must be
    // queried; a pointer to an empty optional means it was read and has no mapping; a filled one
    // carries the mapping.
    const std::optional<leituras_montagem::Produto>* lido = leituras_ ? leituras_->ProdutoLido(cProd) : nullptr;
    if (lido ? !lido->has_value() : !mapeamento_xml::AbreMaterialFornecedor(*Q_MaterialFornecedor, d, cProd, CNPJEmitente)) {
        // Needed just for the product known beforehand to be unmapped, where
        // AbreMaterialFornecedor did not run on the row.
        if (lido) mapeamento_xml::SemMaterialFornecedor(d);
        // Reset so that the previous item's classification does not steer this item's tax rules.
        // The returned 0 stands for no supplier code.
        IdClassificacaoFiscal = 0;
        return 0;
    }
    double fornecedor = 0;
    std::string material;
    if (lido) {
        const leituras_montagem::Produto& p = **lido;
        IdClassificacaoFiscal = p.classificacao.IsNullOrEmpty() ? 0 : static_cast<int>(p.classificacao.AsInteger());
        fornecedor = p.fornecedor;
        material = p.material;
    } else {
        IdClassificacaoFiscal = Inteiro(*Q_MaterialFornecedor, "ID_CLASSIFICACAO_FISCAL");
        fornecedor = Q_MaterialFornecedor->FieldByName("CODIGO_FORNECEDOR").AsFloat();
        material = Campo(*Q_MaterialFornecedor, "CODIGO_MATERIAL");
    }
    // The classification is already set at this point, because writing the material sets off its
    // handling at once.
    linha_->ProdutoPara.SetAsString(material);
    // The material handling posted the row: back into editing.
    if (d.State() == db::dsBrowse) d.Edit();
    return fornecedor;
}

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DeParaLido(db::Query& Consulta, const rtl::Variant& De) {
    const double categoria = SeqCategoriaEntrada.AsFloat();
    // Outside a build each call queries the database, so a mapping changed in the meantime is
    // seen.
    if (!leituras_) return mapeamento_xml::DePara(Consulta, De, categoria);
    // The query's address is part of the key: the same code, such as "000", asked of the ICMS and
    // of the IPI mapping gives two separate entries.
    return leituras_->Para(leituras_montagem::ChaveDe(&Consulta, {{"DE", De}, {"CATEGORIA", rtl::Variant(categoria)}}),
                           [&] { return mapeamento_xml::DePara(Consulta, De, categoria); });
}

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DeParaCfop(const std::string& Cfop) {
    // CFOPs are keyed as numbers, unlike the tax situations, which are keyed as text and keep
    // their leading zeros.
    return DeParaLido(*Q_NatOperacao, rtl::Variant(ConverteTextoValor(Cfop, 0)));
}

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DeParaIcms(const std::string& Cst) {
    return DeParaLido(*Q_STIcmsPara, rtl::Variant(CodigoDe(TipoCodigo::Icms, Cst)));
}

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DeParaIpi(const std::string& Cst) {
    return DeParaLido(*Q_IPIPara, rtl::Variant(CodigoDe(TipoCodigo::Ipi, Cst)));
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PisCofinsPara TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LePisCofinsPara(
    const std::string& Cst) {
    // The mapping's row: its default rates and its code.
    auto le = [&] {
        // Expects a code already passed through CodigoDe. The query is shared, so it is closed
        // before its parameters change.
        Q_PISCofinsPara->Close();
        Q_PISCofinsPara->ParamByName("DE").SetAsString(Cst);
        Q_PISCofinsPara->ParamByName("CATEGORIA").SetAsFloat(SeqCategoriaEntrada.AsFloat());
        Q_PISCofinsPara->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
        Q_PISCofinsPara->Open();
        // An empty result is a result as well: it is remembered as "no mapping", and the code is
        // not queried again during the build.
        if (Q_PISCofinsPara->IsEmpty()) return leituras_montagem::Lida();
        leituras_montagem::Linha l;
        // The values are copied out because the next code reopens the same query and replaces its
        // row.
        for (const char* c : {"ALIQ_PIS_DEFAULT", "ALIQ_COFINS_DEFAULT", "CODIGO_ST_PIS_COFINS_PARA"})
            l[c] = Q_PISCofinsPara->FieldByName(c).Value();
        return leituras_montagem::Lida(std::move(l));
    };
    const leituras_montagem::Lida lida =
        leituras_ ? leituras_->Le(leituras_montagem::ChaveDe(Q_PISCofinsPara,
                                                           {{"DE", rtl::Variant(Cst)},
                                                            {"CATEGORIA", rtl::Variant(SeqCategoriaEntrada.AsFloat())},
                                                            {"CODIGO_EMPRESA", rtl::Variant(CodigoEmpresa)}}),
                                  le)
                  : le();
    PisCofinsPara p;
    if (!lida) return p;
    p.achada = true;
    p.aliquotaPis = leituras_montagem::Valor(*lida, "ALIQ_PIS_DEFAULT");
    p.aliquotaCofins = leituras_montagem::Valor(*lida, "ALIQ_COFINS_DEFAULT");
    p.para = leituras_montagem::Valor(*lida, "CODIGO_ST_PIS_COFINS_PARA");
    return p;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DeParaPisCofins(const PisCofinsPara& Para) {
    const CamposLinhaMapeamento& l = *linha_;
    // Clears the code alone; the rates, bases and values already in the row stay as they are.
    if (!Para.achada) {
        l.CofinsPara.Clear();
        return;
    }
    const double liquido = l.ProdutoValorLiquido.AsFloat();
    // Lets PIS and COFINS run through the same steps. The variant is held by reference and belongs
    // to Para, which outlives the loop.
    struct Padrao {
        const rtl::Variant& padrao;
        db::Field *aliquota, *base, *valor;
    };
    for (const Padrao& p : {Padrao{Para.aliquotaPis, &l.AliquotaPis, &l.BaseCalculoPIS, &l.ValorPIS},
                            Padrao{Para.aliquotaCofins, &l.AliquotaCofins, &l.BaseCalculoCofins, &l.ValorCofins}}) {
        const double aliquota = p.padrao.IsNullOrEmpty() ? 0 : p.padrao.AsFloat();
        // A null, zero or negative default leaves the document's rate, base and value for that tax
        // in place.
        if (aliquota <= 0) continue;
        p.aliquota->SetAsFloat(aliquota);
        // The base must be settled before the value. With a net value of 200.00, a document base
        // of 0 and a default rate of 7.6, the base becomes 200.00 and the value 15.20; a nonzero
        // document base is used instead.
        if (p.base->AsFloat() == 0) p.base->SetAsFloat(liquido);
        p.valor->SetAsFloat(rtl::SimpleRoundTo(p.base->AsFloat() * aliquota / 100, -2));
        // One applied default is enough to set this for the whole screen, not just for this row.
        // The category exit resets it when the category changes.
        permiteAlterarAliqPISCOFINS = true;
    }
    // Written even when neither default rate applied: a mapping may give just the code.
    l.CofinsPara.SetAsString(Para.para.IsNullOrEmpty() ? std::string() : rtl::Trim(Para.para.AsString()));
}

// Used by the manual NF-e build as the last source of an IPI code. Without an earlier item it
// returns an empty string, and IpiPara is then written empty.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::IpiItemAnterior(const std::string& Material,
                                                                      const std::string& Cfop, double Fornecedor) {
    // The most recent earlier item of the material, CFOP and supplier.
    Q_UltimoLancamento->Close();
    Q_UltimoLancamento->ParamByName("MATERIAL").SetAsFloat(ConverteTextoValor(Material, 0));
    Q_UltimoLancamento->ParamByName("CFOP").SetAsFloat(ConverteTextoValor(Cfop, 0));
    Q_UltimoLancamento->ParamByName("FORNECEDOR").SetAsFloat(Fornecedor);
    Q_UltimoLancamento->Open();
    return Campo(*Q_UltimoLancamento, "SITUACAO_TRIBUTARIA_IPI");
}

// ---------------------------------------------------------------- entry-tax rules

using mapeamento_xml::CodigoRegra;

// Returns the code that the ICMS and PIS/COFINS rules search by and hands back its description,
// which is used in the message when no rule is found. The IPI rule does not use it.
int TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EnquadramentoDaRegra(std::string& Descricao) const {
    // A return is the customer's, any other entry the supplier's.
    if (CategoriaDevolucao() == 1) {
        Descricao = EnquadramentoClienteDescricao;
        return EnquadramentoCliente;
    }
    Descricao = EnquadramentoFornecedorDescricao;
    return EnquadramentoFornecedor;
}

// The rule's lookup and the writing of its values: any failure inside, a
// missing rule or a refused "Para" code, reaches the clerk with the tax named.
template <typename F>
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ComRegra(const char* Imposto, F&& Aplica) {
    // The three rule methods pass their whole body here as a lambda. During the build the reworded
    // error goes up to buscaDeParaCategoria, which keeps its text as the reason the grid is
    // incomplete.
    try {
        Aplica();
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Ocorreu um erro ao buscar as Regras de Impostos de ") + Imposto + ": \r" +
                             e.what());
    }
}

mapeamento_xml::ItemSemRegra TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DescricaoRegra(
    const std::string& Enquadramento) const {
    // Describes the row the dataset stands on, so the product must be in the row before a rule is
    // applied. The IPI rule passes an empty text because it has no such classification.
    mapeamento_xml::ItemSemRegra i;
    i.Produto = Campo(*RxMemoryData, "ProdutoPara");
    i.Descricao = Campo(*RxMemoryData, "ProdutoDescricao");
    i.Categoria = rtl::Trim(edt_CategoriaEntrada->Text());
    i.CategoriaDescricao = lblCategoria->Caption();
    mapeamento_xml::EmitenteDaRegra(*this, i, Enquadramento);
    return i;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AplicaRegraICMS() {
    ComRegra("ICMS", [&] {
        std::string enquadramento;
        const int e = EnquadramentoDaRegra(enquadramento);
        // The entry date is part of the search, so the rule found is the one for that date and not
        // for the issue date.
        const TRetornaRegra r = BuscaRegraICMSEntrada(static_cast<int>(SeqCategoriaEntrada.AsFloat()), UF, UfEmpresa,
                                                      NaturezaEstabelecimento, e, IdClassificacaoFiscal,
                                                      edt_Data->Date());
        // This throw stays inside ComRegra, which puts the name of the tax in front of the
        // message.
        if (!RegraEncontrada(r))
            throw rtl::Exception(mapeamento_xml::TextoSemRegraICMS(DescricaoRegra(enquadramento)));
        db::MemTable& d = *RxMemoryData;
        // The result is read by position: 0 is the rule's id, 8 the CFOP, 9 the CST, 10 the rate,
        // 11 the reduction and 25 the withheld-ST format. The stored id is what
        // btnVisualizaRegrasImpostosClick later opens.
        d.FieldByName("id_parametro_imp_ent_ICMS").SetValue(r[0]);
        d.FieldByName("CfopPara").SetAsString(CodigoRegra(r[8], 4));
        d.FieldByName("IcmsPara").SetAsString(CodigoRegra(r[9], 3));
        d.FieldByName("AliquotaIcms").SetAsFloat(r[10].IsNullOrEmpty() ? 0 : r[10].AsFloat());
        // A null or zero reduction is not written, which leaves the field as it was.
        if (!r[11].IsNullOrEmpty() && r[11].AsFloat() != 0) d.FieldByName("ReducaoIcms").SetAsFloat(r[11].AsFloat());
        // The result may be shorter than 26 values, so its size is checked before position 25 is
        // read; a short one gives null.
        d.FieldByName("FORMATO_ICMS_ST_RETIDO").SetValue(r.size() > 25 ? r[25] : rtl::Null());
    });
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AplicaRegraIPI() {
    ComRegra("IPI", [&] {
        // Searches by IdEntidade and the classification, without the states or the customer or
        // supplier class used for ICMS. Its positions differ too: 5 is the CST and 6 the rate.
        const TRetornaRegra r = BuscaRegraIPIEntrada(static_cast<int>(SeqCategoriaEntrada.AsFloat()),
                                                     IdClassificacaoFiscal, static_cast<int>(IdEntidade),
                                                     edt_Data->Date());
        if (!RegraEncontrada(r))
            throw rtl::Exception(mapeamento_xml::TextoSemRegraIPI(DescricaoRegra({})));
        db::MemTable& d = *RxMemoryData;
        d.FieldByName("id_parametro_imp_ent_IPI").SetValue(r[0]);
        d.FieldByName("IpiPara").SetAsString(CodigoRegra(r[5], 3));
        d.FieldByName("AliquotaIPI").SetAsFloat(r[6].IsNullOrEmpty() ? 0 : r[6].AsFloat());
    });
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AplicaRegraPISCOFINS() {
    ComRegra("PISCOFINS", [&] {
        std::string enquadramento;
        const int e = EnquadramentoDaRegra(enquadramento);
        const TRetornaRegra r = BuscaRegraPISCOFINSEntrada(static_cast<int>(SeqCategoriaEntrada.AsFloat()),
                                                           IdClassificacaoFiscal, e, static_cast<int>(IdEntidade),
                                                           edt_Data->Date());
        if (!RegraEncontrada(r))
            throw rtl::Exception(mapeamento_xml::TextoSemRegraPISCOFINS(DescricaoRegra(enquadramento)));
        db::MemTable& d = *RxMemoryData;
        d.FieldByName("id_parametro_imp_ent_PISCOFINS").SetValue(r[0]);
        // One CST serves both taxes and goes to CofinsPara, while the rates come separately from
        // positions 9 and 10.
        d.FieldByName("CofinsPara").SetAsString(CodigoRegra(r[8], 2));
        d.FieldByName("AliquotaPis").SetAsFloat(r[9].IsNullOrEmpty() ? 0 : r[9].AsFloat());
        d.FieldByName("AliquotaCofins").SetAsFloat(r[10].IsNullOrEmpty() ? 0 : r[10].AsFloat());
    });
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnVisualizaRegrasImpostosClick() {
    // Does nothing without a row or before CriaVisualizadorRegras has set the global viewer.
    if (RxMemoryData->IsEmpty() || !F_Nota_Entrada_Detalhe_Item_RegrasImposto) return;
    // A tax with no stored rule id is passed as 0, as in rows built without automatic taxes.
    auto id = [&](const char* c) {
        const rtl::Variant v = RxMemoryData->FieldByName(c).Value();
        return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
    };
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(id("id_parametro_imp_ent_ICMS"), id("id_parametro_imp_ent_IPI"),
                                                         id("id_parametro_imp_ent_PISCOFINS"));
}

// ---------------------------------------------------------------- small handlers

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_DataPropertiesEditValueChanged() {
    // A new date does not rebuild the rows: it updates the notice and the state of automatic
    // taxes, which buscaDeParaCategoria copies when a build starts.
    lbPreenchimento->Visible = PreenchimentoPendente();
    HabilitaDesabilitaImpostoEntradaAutomatico();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_PesquisaClick(ui::Component* Sender) {
    if (Sender != b_Pesquisa) return;
    const rtl::Variant codigo = mapeamento_xml::PesquisaCategoriaEntrada();
    // A search closed without a choice leaves the current category as it was.
    if (codigo.IsNullOrEmpty()) return;
    edt_CategoriaEntrada->Text = rtl::FormatFloat("0", codigo.AsFloat());
    // The exit check is called directly so that a category picked from the search goes through the
    // same validation and build as a typed one.
    edt_CategoriaEntradaExit(this);
}

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::MontaRegraCfopPara(double) {
    // All results of the previous call are cleared first, so a row that has no rule does not
    // inherit another row's SQL or binds.
    ExisteRegraNFE = false;
    ExisteRegraCTE = false;
    SQLRegraCFOPNFE.clear();
    SQLRegraCFOPCTE.clear();
    BindsRegraCFOPNFE.clear();
    const std::string de = Campo(*RxMemoryData, "CfopDe");
    // Going through a number drops spaces and leading zeros before the first digit is taken:
    // "5102" gives '5'. An empty CFOP gives '\0', which matches no case below.
    const char primeiro = de.empty() ? '\0' : rtl::FormatFloat("0", ConverteTextoValor(de, 0))[0];
    const std::string base = "SELECT CODIGO_NATUREZA_OPERACAO \"Código\", NOME \"Descrição\"\n"
                             "  FROM KORVA_MAT.NATUREZA_OPERACAO\n"
                             " WHERE OPERACAO = 'E'";
    if (TipoDocumentoXML == "NFe") {
        // The supplier's outgoing CFOP selects the matching entry group: 5102 offers the codes
        // starting with 1, 6102 those with 2 and 7102 those with 3. Any other digit makes no rule,
        // and the SQL stays empty.
        const char* para = primeiro == '5' ? "1" : primeiro == '6' ? "2" : primeiro == '7' ? "3" : nullptr;
        if (para) {
            ExisteRegraNFE = true;
            SQLRegraCFOPNFE = base + " AND SUBSTR(TO_CHAR(CODIGO_NATUREZA_OPERACAO), 1, 1) = :PRIMEIRO ORDER BY 1";
            BindsRegraCFOPNFE = {{"PRIMEIRO", rtl::Variant(std::string(para))}};
        }
        return ExisteRegraNFE;
    }
    ExisteRegraCTE = true;
    // For a CT-e the states decide, not the document's CFOP. UF different from UfDestinatario
    // offers group 2, or group 3 when UF is "EX".
    if (UF != UfDestinatario) {
        SQLRegraCFOPCTE = base + " AND SUBSTR(TO_CHAR(CODIGO_NATUREZA_OPERACAO), 1, 1) = '" +
                          std::string(UF == "EX" ? "3" : "2") + "' ORDER BY 1";
    } else if (PermiteInterestadual()) {
        // Equal states with the category's exception offer every entry CFOP, whatever its first
        // digit.
        SQLRegraCFOPCTE = base + " ORDER BY 1";
    } else {
        SQLRegraCFOPCTE = base + " AND SUBSTR(TO_CHAR(CODIGO_NATUREZA_OPERACAO), 1, 1) = '1' ORDER BY 1";
    }
    return ExisteRegraNFE;
}

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PermiteInterestadual() {
    // The category's flag is tested first and spares the query when it is off. With it on, the
    // recipient's state must also be listed as an exception for the category.
    if (vPermiteTrasporteInterestadual != 1) return false;
    const std::string sql =
        "SELECT COUNT(*) N FROM KORVA_MAT.CATEGORIA_EXCECAO_UF_CFOP\n"
        " WHERE UF = :UF AND SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA";
    const Binds binds = {{"UF", UfDestinatario}, {"CATEGORIA", ConverteTextoValor(rtl::Trim(edt_CategoriaEntrada->Text()), 0)}};
    auto conta = [&] { return ConsultaAberta(sql, binds)->FieldByName("N").AsInteger() > 0; };
    if (!leituras_) return conta();
    // Stores a yes or no in the form the build's memory takes: an empty row means yes, no row
    // means no. The answer is therefore whether a value exists, not what it holds.
    return leituras_->Le(leituras_montagem::Chave(sql, binds), [&] {
                     return conta() ? leituras_montagem::Lida(leituras_montagem::Linha{}) : leituras_montagem::Lida();
                 }).has_value();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaVisualizadorRegras() {
    // One viewer without owner for the screen's life, in its global instance.
    visualizadorRegras_.reset(new TF_Nota_Entrada_Detalhe_Item_RegrasImposto(nullptr));
    // The global is a plain pointer to the viewer that visualizadorRegras_ owns, so it must not be
    // deleted through this name.
    F_Nota_Entrada_Detalhe_Item_RegrasImposto = visualizadorRegras_.get();
}

}  // namespace korva
