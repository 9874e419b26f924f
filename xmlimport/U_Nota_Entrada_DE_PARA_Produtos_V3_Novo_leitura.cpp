// Reading the supplier document into the mapping screen: ExecutaWS binds the
// XML (NF-e 4.00 nfeProc or CT-e cteProc) and reads the parties; the loader
// reads the header, the supplier, the advances, the instalments and, for a
// CT-e, the documents it references. Elements are found by local name in the
// layout's own namespace, so indentation and prefixes do not matter.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "invoice/U_RegraImpostoEntrada.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Mapeamento_XML.h"
#include "xmlimport/U_Mapeamento_XML_Tela.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_xml.h"

namespace korva {

using namespace leitura_xml;

namespace {

using mapeamento_xml::DataXml;

// An instalment amount: one that does not convert stops the load.
double ValorXml(const std::string& t) { return ValorXmlEstrito(t); }

rtl::TDateTime DataDeTexto(const std::string& ddmmyyyy) {
    rtl::TDateTime d = 0;
    return rtl::TryStrToDate(ddmmyyyy, d) ? d : 0;
}

// The fiscal models a supplier may send and their names, for a refusal that
// tells the clerk which document came.
struct Modelo {
    const char* codigo;
    const char* nome;
};
const Modelo kModelos[] = {{"55", "NF-e"},     {"57", "CT-e"},   {"58", "MDF-e"}, {"59", "CF-e SAT"},
                           {"62", "NFCom"},    {"63", "BP-e"},   {"64", "GTV-e"}, {"65", "NFC-e"},
                           {"66", "NF3e"},     {"67", "CT-e OS"}};

std::string NomeModelo(const std::string& codigo) {
    for (const Modelo& m : kModelos)
        if (codigo == m.codigo) return std::string(m.nome);
    return {};
}

// The document's own model: ide/mod of the info group under the root, or
// under its first child (the protocol's wrapper).
std::string ModeloDocumento(const xml::Node& raiz) {
    for (xml::Node n = raiz.FirstChild(); n; n = n.Next())
        for (xml::Node inf = n.FirstChild(); inf; inf = inf.Next())
            if (inf.Name() == "infNFe" || inf.Name() == "infCte") return rtl::Trim(Texto(inf, "ide/mod"));
    for (xml::Node inf = raiz.FirstChild(); inf; inf = inf.Next())
        if (inf.Name() == "infNFe" || inf.Name() == "infCte") return rtl::Trim(Texto(inf, "ide/mod"));
    return {};
}

}  // namespace

xml::Node TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::InfDocumento() const {
    if (DocXML_) {
        xml::Node raiz = DocXML_.Root();
        // A bare NFe (no protocol around it) is read the same way.
        return raiz.Name() == "NFe" ? Filho(raiz, "infNFe") : No(raiz, "NFe/infNFe");
    }
    if (DocXMLCTe_) {
        xml::Node raiz = DocXMLCTe_.Root();
        return raiz.Name() == "CTe" ? Filho(raiz, "infCte") : No(raiz, "CTe/infCte");
    }
    return {};
}

// ---------------------------------------------------------------- ExecutaWS

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ExecutaWS(const std::string& sEspecie) {
    mapeamento_xml::ConfereTamanhoXml(TextoXML);
    DocXML_ = xml::Document();
    DocXMLCTe_ = xml::Document();
    xml::Document doc = xml::Document::Parse(TextoXML);
    const bool nfe = sEspecie == "NFE";
    const char* esperado = nfe ? xml::kNFeNamespace : xml::kCTeNamespace;
    const std::string raiz(doc.Root().Name());
    const bool raizLida = nfe ? raiz == "nfeProc" || raiz == "NFe" : raiz == "cteProc" || raiz == "CTe";
    // Only the models this screen reads; any other (a CT-e OS, an MDF-e...)
    // is refused here, before anything is read from it.
    const std::string modelo = ModeloDocumento(doc.Root());
    const char* lido = nfe ? "55" : "57";
    if (doc.Root().NamespaceUri() == esperado && (!raizLida || (!modelo.empty() && modelo != lido))) {
        const std::string nome = NomeModelo(modelo);
        throw xml::EXmlError("Documento de modelo " + (modelo.empty() ? raiz : modelo) +
                             (nome.empty() ? std::string() : " (" + nome + ")") +
                             " não é importado nesta tela: ela importa NF-e (modelo 55) e CT-e (modelo 57).");
    }
    if (doc.Root().NamespaceUri() != esperado)
        throw xml::EXmlError(nfe ? "O XML informado não é uma NF-e (nfeProc)." : "O XML informado não é um CT-e (cteProc).");
    if (sEspecie == "NFE") {
        DocXML_ = std::move(doc);
        xml::Node inf = InfDocumento();
        CNPJDestinatario = Texto(inf, "dest/CNPJ");
        if (CNPJDestinatario.empty()) CNPJDestinatario = Texto(inf, "dest/CPF");
        CNPJEmitente = Texto(inf, "emit/CNPJ");
        if (CNPJEmitente.empty()) CNPJEmitente = Texto(inf, "emit/CPF");
    } else {
        DocXMLCTe_ = std::move(doc);
        xml::Node inf = InfDocumento();
        CNPJDestinatario = Texto(inf, "dest/CNPJ");
        if (CNPJDestinatario.empty()) CNPJDestinatario = Texto(inf, "dest/CPF");
        CNPJEmitente = Texto(inf, "emit/CNPJ");
    }
}

// ---------------------------------------------------------------- the loader

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CarregaDadosNotaFiscal() {
    AbreFormatoST();
    ContadorParcela = 1;
    edt_CategoriaEntrada->Text = "";
    DataEmissao.clear();
    edt_DataEmi->Date = 0;

    if (nEspecie != "NFE") {
        TipoDocumentoXML = "CTe";
        Panel3->Height = 210;
        pTituloPagar->Visible = true;
    } else {
        TipoDocumentoXML = "NFe";
        Panel3->Height = 262;
        pTituloPagar->Visible = false;
    }

    mapeamento_xml::EsvaziaLeitura(*this);
    RxMemoryBO->EmptyTable();
    RxMemoryOcAnimais->EmptyTable();

    LeCabecalho();
    btnPreview->Visible = TipoDocumentoXML == "NFe";
    grpDocReferenciados->Visible = TipoDocumentoXML == "CTe";

    LeFornecedor();

    if (DataEmissao != "//") {
        edt_DataEmi->Date = DataDeTexto(DataEmissao);
        edt_DataEmi->Enabled = false;
    }

    {
        auto q = ConsultaAberta(
            "SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
            {{"CODIGO_EMPRESA", CodigoEmpresa}});
        UfDestinatario = q->IsEmpty() ? std::string() : rtl::Trim(q->FieldByName("UF").AsString());
    }

    L_Documento->Caption = NumeroNota;
    L_Valor->Caption = leitura_xml::ValorXmlMostrado(ValorTotal);

    RxMTitulos->EmptyTable();
    RxMemoryDocRelacionados->EmptyTable();
    LimpaClausulaIn(1);

    OfereceAdiantamentos();
    LeParcelas();
    if (TipoDocumentoXML == "CTe") LeDocumentosReferenciados();

    RxMemoryData->SortOnFields("ProdutoPara");
    Confere = true;
    lbPreenchimento->Visible = edt_Data->IsEmpty() || edt_CategoriaEntrada->Value() == 0;
    HabilitaDesabilitaColunasImpostoAuto();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LeCabecalho() {
    xml::Node inf = InfDocumento();
    if (TipoDocumentoXML == "NFe") {
        ChaveAcessoNFe = inf ? inf.Attribute("Id") : std::string();
        xml::Node ide = Filho(inf, "ide");
        DataEmissao = DataXml(Texto(ide, "dhEmi"));
        NumeroNota = Texto(ide, "nNF");
        Serie = Texto(ide, "serie");
        Especie = Texto(ide, "mod");
        xml::Node tot = No(inf, "total/ICMSTot");
        DespesasAcessorias = Texto(tot, "vOutro");
        ValorTotal = Texto(tot, "vNF");
        Descontos = Texto(tot, "vDesc");
        TotalProdutos = Texto(tot, "vProd");
        ValorIPINota = Texto(tot, "vIPI");
        ValorFrete = Texto(tot, "vFrete");
        SubstituicaoICMS = Texto(tot, "vST");
        Valor_FCP_ST = Texto(tot, "vFCPST");
        Valor_FCP_ST_RET = Texto(tot, "vFCPSTRet");
        PesoBruto.clear();
        PesoLiquido.clear();
        EspVol.clear();
        xml::Node transp = Filho(inf, "transp");
        // Each vol in turn: the last one's weights and species stay.
        mapeamento_xml::LeVolumes(transp, PesoBruto, PesoLiquido, EspVol);
        PlacaTransporte = Texto(transp, "veicTransp/placa");
        UFTransportadora = Texto(transp, "transporta/UF");
        cMunicipioOrigem.clear();
        cMunicipioDestino.clear();
    } else {
        const std::string id = inf ? inf.Attribute("Id") : std::string();
        ChaveAcessoNFe = mapeamento_xml::ChaveCTeDoId(id);
        xml::Node ide = Filho(inf, "ide");
        DataEmissao = DataXml(Texto(ide, "dhEmi"));
        NumeroNota = Texto(ide, "nCT");
        Serie = Texto(ide, "serie");
        Especie = "57";
        DespesasAcessorias = "0";
        ValorTotal = Texto(inf, "vPrest/vTPrest");
        valorServico = ValorTotal;
        for (std::string* zero : {&Descontos, &TotalProdutos, &ValorIPINota, &ValorFrete, &SubstituicaoICMS,
                                  &Valor_FCP_ST, &Valor_FCP_ST_RET, &PesoBruto, &PesoLiquido, &EspVol})
            *zero = "0";
        PlacaTransporte.clear();
        UFTransportadora.clear();
        cMunicipioOrigem = Texto(ide, "cMunIni");
        cMunicipioDestino = Texto(ide, "cMunFim");
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LeFornecedor() {
    const mapeamento_xml::EntidadeEmitente e =
        mapeamento_xml::BuscaEntidadeEmitente(codigo_fornecedor, CNPJEmitente, mapeamento_xml::Geracao::Atual);
    if (!e.achada) mapeamento_xml::RecusaEntidadeNaoCadastrada();
    codFornec = e.CodigoFornecedor;
    codigo_fornecedor = codFornec;
    codFornecNf = codFornec;
    IdEntidade = e.IdEntidade;
    UF = e.UF;
    RazaoSocialFornecedor = e.Nome;
    L_Remetente->Caption = RazaoSocialFornecedor;
    NaturezaEstabelecimento = e.NaturezaEstabelecimento;
    EnquadramentoCliente = e.EnquadramentoCliente;
    EnquadramentoFornecedor = e.EnquadramentoFornecedor;
    EnquadramentoClienteDescricao = mapeamento_xml::DescricaoEnquadramento(EnquadramentoCliente);
    EnquadramentoFornecedorDescricao = mapeamento_xml::DescricaoEnquadramento(EnquadramentoFornecedor);
}

// ---------------------------------------------------------------- advances

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::OfereceAdiantamentos() {
    Q_Titulo_Adiantamento->Close();
    Q_Titulo_Adiantamento->ParamByName("CGC_FORNECEDOR").SetAsString(CNPJEmitente);
    Q_Titulo_Adiantamento->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    Q_Titulo_Adiantamento->Open();
    for (const char* c : {"VALOR", "VALOR_ABERTO", "RESSARCIMENTO_ABERTO"})
        Q_Titulo_Adiantamento->FieldByName(c).DisplayFormat = ",0.00";
    nValotTotalNF = ValorXmlDef(ValorTotal, 0);

    const int linhas = Q_Titulo_Adiantamento->RecordCount();
    if (linhas == 1) {
        if (Pergunta("Foi localizado um título de adiantamento lançado para esse fornecedor. Deseja adicionar esse "
                     "título na Nota Entrada?") != ui::mrYes)
            return;
        db::Query& a = *Q_Titulo_Adiantamento;
        const double aberto = a.FieldByName("VALOR_ABERTO").AsFloat();
        AdicionaAdiantamento(aberto > nValotTotalNF ? nValotTotalNF : aberto, a.FieldByName("NUMERO_TITULO").AsString(),
                             a.FieldByName("DATA_VENCIMENTO").Value(), codFornec, RazaoSocialFornecedor,
                             a.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value(),
                             static_cast<int>(a.FieldByName("SITUACAO_APROVACAO").AsInteger()));
    } else if (linhas > 1) {
        if (Pergunta("Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os títulos para "
                     "adicionar na Nota Entrada?") != ui::mrYes)
            return;
        SelecionaAdiantamentos(nValotTotalNF);
    }
}

// ---------------------------------------------------------------- instalments

double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SomaAdiantamentos() {
    double soma = 0;
    const db::Field& valor = RxMTitulos->FieldByName("Valor");
    const db::Field& adiantamento = RxMTitulos->FieldByName("Adiantamento");
    for (int i = 0; i < RxMTitulos->RecordCount(); ++i)
        if (RxMTitulos->ValueAt(i, adiantamento).AsInteger() == 1) soma += RxMTitulos->ValueAt(i, valor).AsFloat();
    return soma;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AdicionaParcela(const rtl::Variant& Valor, const std::string& Numero,
                                                               const rtl::Variant& Vencimento, int Aprovado) {
    RxMTitulos->Append();
    RxMTitulos->FieldByName("Valor").SetValue(Valor);
    RxMTitulos->FieldByName("NumeroDuplicata").SetAsString(rtl::LeftStr(Numero, 7));
    RxMTitulos->FieldByName("DataVencimento").SetValue(Vencimento);
    RxMTitulos->FieldByName("Aprovado").SetAsInteger(Aprovado);
    RxMTitulos->FieldByName("Adiantamento").SetAsInteger(0);
    RxMTitulos->FieldByName("Fornecedor").SetAsFloat(codFornec);
    RxMTitulos->FieldByName("RazaoSocial").SetAsString(RazaoSocialFornecedor);
    RxMTitulos->FieldByName("Sequencial").SetAsInteger(ContadorParcela++);
    RxMTitulos->Post();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LeParcelas() {
    const double S = SomaAdiantamentos();
    if (!(nValotTotalNF == 0 || nValotTotalNF > S)) return;
    xml::Node inf = InfDocumento();
    if (TipoDocumentoXML == "CTe") {
        GeraParcelasCTe(S);
        return;
    }

    // NF-e: one instalment per dup. The advances already taken are deducted
    // once, from the earliest instalments on until their sum is used up.
    struct Dup {
        std::string numero, vencimento;
        bool temValor = false;
        double valor = 0;
    };
    std::vector<Dup> dups;
    for (xml::Node d = Filho(Filho(inf, "cobr"), "dup"); d && d.Name() == "dup"; d = d.Next()) {
        Dup u;
        u.numero = Texto(d, "nDup");
        const std::string dVenc = Texto(d, "dVenc");
        u.vencimento = dVenc.empty() ? std::string() : DataXml(dVenc);
        const std::string vDup = Texto(d, "vDup");
        u.temValor = !rtl::Trim(vDup).empty();
        if (u.temValor) u.valor = ValorXml(vDup);
        dups.push_back(u);
    }
    std::vector<size_t> ordem(dups.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) {
        return DataDeTexto(dups[a].vencimento) < DataDeTexto(dups[b].vencimento);
    });
    double restante = S;
    for (size_t i : ordem) {
        if (restante <= 0) break;
        if (!dups[i].temValor) continue;
        const double d = std::min(restante, dups[i].valor);
        dups[i].valor = rtl::SimpleRoundTo(dups[i].valor - d, -2);
        restante = rtl::SimpleRoundTo(restante - d, -2);
    }
    for (const Dup& u : dups) {
        // An instalment the advances paid whole is no payable.
        if (S > 0 && u.temValor && u.valor <= 0) continue;
        const rtl::TDateTime venc = DataDeTexto(u.vencimento);
        AdicionaParcela(u.temValor ? rtl::Variant(u.valor) : rtl::Null(), u.numero,
                        venc ? rtl::Variant::FromDateTime(venc) : rtl::Null(), 0);
    }
}

// The CT-e's instalments: the carrier's rules when the category asks for
// them (also the regeneration's routine), else the document's fat.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GeraParcelasCTe(double S) {
    xml::Node inf = InfDocumento();
    Q_VerificaTransportadora->Close();
    Q_VerificaTransportadora->ParamByName("codigo_fornecedor").SetAsFloat(codFornec);
    Q_VerificaTransportadora->ParamByName("sequencial_categoria_entrada")
        .SetAsFloat(SeqCategoriaEntrada.IsNullOrEmpty() ? 0 : SeqCategoriaEntrada.AsFloat());
    Q_VerificaTransportadora->Open();
    sbInserirTitulo->Enabled = true;
    sbExcluirTitulo->Enabled = true;
    const bool regras = !Q_VerificaTransportadora->IsEmpty() &&
                        Q_VerificaTransportadora->FieldByName("GERA_TITULO_FRETE_AUTO").AsInteger() == 1;
    const rtl::TDateTime emissao = DataDeTexto(DataEmissao);
    if (!regras) {
        for (xml::Node f = Filho(No(inf, "infCTeNorm/cobr"), "fat"); f && f.Name() == "fat"; f = f.Next()) {
            rtl::Variant valor;
            const std::string vOrig = Texto(f, "vOrig");
            xml::Node comp = No(inf, "vPrest/Comp");
            if (!rtl::Trim(vOrig).empty())
                valor = rtl::Variant(ValorXml(vOrig) - S);
            else if (comp && !rtl::Trim(Texto(comp, "vComp")).empty())
                valor = rtl::Variant(ValorXml(Texto(comp, "vComp")) - S);
            AdicionaParcela(valor, NumeroNota, emissao ? rtl::Variant::FromDateTime(emissao) : rtl::Null(), 0);
        }
        return;
    }
    sbInserirTitulo->Enabled = false;
    sbExcluirTitulo->Enabled = false;
    const double base = ValorXmlDef(ValorTotal, 0) - S;
    // The carrier's rules: each its share of the total less the advances,
    // rounded half away from zero; the last rule takes what is left, and the
    // first of several is approved already. The load and the regeneration
    // for a category both come here, so both give the same instalments.
    for (const mapeamento_xml::ParcelaRegra& p : mapeamento_xml::ParcelasRegras(*Q_VerificaTransportadora, base, {}))
        AdicionaParcela(rtl::Variant(p.valor), NumeroNota, rtl::Variant::FromDateTime(emissao + p.dias), p.aprovado);
}

// ---------------------------------------------------------------- referenced documents

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LeDocumentosReferenciados() {
    RxMemoryDocRelacionados->EmptyTable();
    xml::Node inf = InfDocumento();
    std::vector<std::pair<std::string, std::string>> chaves;  // key, species when not found
    for (xml::Node n = Filho(No(inf, "infCTeNorm/infDoc"), "infNFe"); n; n = n.Next())
        if (n.Name() == "infNFe") chaves.emplace_back(rtl::Trim(Texto(n, "chave")), "NFe");
    if (xml::Node comp = Filho(inf, "infCteComp")) chaves.emplace_back(rtl::Trim(Texto(comp, "chCTe")), "CTe");

    db::Query& q = *Q_BuscaNotaEntradaSaida;
    db::MemTable& d = *RxMemoryDocRelacionados;
    for (const auto& [chave, especie] : chaves) {
        q.Close();
        q.ParamByName("chave_acesso").SetAsString(chave);
        q.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
        q.Open();
        d.Append();
        d.FieldByName("chaveacesso").SetAsString(chave);
        if (!q.IsEmpty()) {
            d.FieldByName("DataEmissao").SetAsString(q.FieldByName("DATA_EMISSAO").AsString());
            d.FieldByName("serie").SetAsString(q.FieldByName("SERIE").AsString());
            d.FieldByName("Nota").SetValue(q.FieldByName("DOCUMENTO").Value());
            d.FieldByName("Mod").SetAsString(q.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString());
            d.FieldByName("Valor").SetAsString(q.FieldByName("VALOR_TOTAL").AsString());
            d.FieldByName("especie").SetAsString(q.FieldByName("ESPECIE").AsString());
            d.FieldByName("sequencial_nota").SetValue(q.FieldByName("SEQUENCIAL_NOTA").Value());
            d.FieldByName("NotaNaoEncontrada").SetAsInteger(0);
            d.FieldByName("tipo_doc").SetAsString(q.FieldByName("TIPO_DOC").AsString());
            d.FieldByName("situacao").SetAsString(q.FieldByName("SITUACAO").AsString());
        } else {
            d.FieldByName("NotaNaoEncontrada").SetAsInteger(1);
            d.FieldByName("serie").SetAsString(rtl::Copy(chave, 23, 3));
            d.FieldByName("Nota").SetAsFloat(rtl::StrToFloatDef(rtl::Copy(chave, 26, 9), 0));
            d.FieldByName("Mod").SetAsString(rtl::Copy(chave, 21, 2));
            d.FieldByName("especie").SetAsString(especie);
            d.FieldByName("sequencial_nota").SetAsFloat(0);
            d.FieldByName("tipo_doc").SetAsString("Não Encon.");
        }
        d.Post();
    }
    q.Close();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGridDBTableView1CustomDrawCell(ui::GridTableView*,
                                                                                 ui::Canvas& ACanvas,
                                                                                 ui::CellViewInfo& AViewInfo, bool&) {
    if (TipoDocumentoXML != "CTe") return;
    db::MemTable& d = *RxMemoryDocRelacionados;
    const int linha = AViewInfo.GridRecord.RecordIndex;
    if (linha < 0 || linha >= d.RecordCount()) return;
    const std::string tipo = d.ValueAt(linha, d.FieldByName("tipo_doc")).AsString();
    const std::string situacao = d.ValueAt(linha, d.FieldByName("situacao")).AsString();
    if (d.ValueAt(linha, d.FieldByName("NotaNaoEncontrada")).AsInteger() == 1) {
        ACanvas.Font.Color = ui::clRed;
        pnlDocRefNaoEncontrado->Visible = true;
        lblDocRefNaoEncontrado->Caption =
            tipo == "Não Encon."
                ? "Documento Referenciado não encontrado"
                : "Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada não está fechada";
    } else if (rtl::StartsStr("E", tipo) && situacao != "F") {
        ACanvas.Font.Color = ui::clRed;
        pnlDocRefNaoEncontrado->Visible = true;
        lblDocRefNaoEncontrado->Caption =
            "Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada não está fechada";
    } else if (rtl::StartsStr("S", tipo) && situacao != "I") {
        ACanvas.Font.Color = ui::clBlue;
        pnlDocRefNaoEncontradoSaida->Visible = true;
    }
}

// ---------------------------------------------------------------- automatic entry taxes

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::HabilitaDesabilitaImpostoEntradaAutomatico() {
    vImpostoEntradaAutomatico = ImpostoEntradaAutomaticoAtivo();
    if (vImpostoEntradaAutomatico) {
        const rtl::Variant inicio = InicioImpostoEntradaAutomatico();
        // An empty entry date counts as earlier than any start date.
        const double entrada = edt_Data->IsEmpty() ? 0 : std::floor(edt_Data->Date());
        if (entrada < std::floor(inicio.AsDateTime())) vImpostoEntradaAutomatico = false;
    }
    btnVisualizaRegrasImpostos->Visible = vImpostoEntradaAutomatico;
    HabilitaDesabilitaColunasImpostoAuto();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::HabilitaDesabilitaColunasImpostoAuto() {
    // While the rules decide them, the tax codes and rates are not typed.
    for (const char* c : {"CfopPara", "IcmsPara", "AliquotaIcms", "IpiPara", "AliquotaIPI", "CofinsPara", "AliquotaPis",
                          "AliquotaCofins"})
        if (ui::GridColumn* col = ColunaMapeamento(c)) col->Editing = !vImpostoEntradaAutomatico;
    if (!vImpostoEntradaAutomatico)
        cxGrid1DBBandedTableView1->SetFocusedColumn(ColunaMapeamento("CofinsDe"));
}

}  // namespace korva
