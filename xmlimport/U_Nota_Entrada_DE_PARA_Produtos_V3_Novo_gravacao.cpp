// "&Importar": the mapped document written as an incoming invoice. The
// checks of the form come first and write nothing; then one transaction
// (a savepoint when the caller already holds one) takes the grids' checks,
// the header, the items with the mapping memory and the linked records, and
// either all of it stays or none; what follows the commit is in
// _finalizacao.cpp.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_gravacao.h"

#include <algorithm>
#include <map>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Importacao_Chave.h"
#include "xmlimport/U_Mapeamento_XML_Tela.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

namespace korva {

namespace gravacao {

db::Database& Base() { return db::Database::Get("Data_Base"); }

// Reads a field as trimmed text. A field the dataset does not have and a null one both give an
// empty string, so callers test only for empty.
std::string Texto(db::Dataset& d, const char* campo) {
    db::Field* f = d.FindField(campo);
    return f && !f->IsNull() ? rtl::Trim(f->AsString()) : std::string();
}

// The numeric counterpart of Texto: an absent field or a null counts as 0, which lets the sums
// below add rows without testing each one.
double Numero(db::Dataset& d, const char* campo) {
    db::Field* f = d.FindField(campo);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// Unlike Texto and Numero, this hands the field's value on as it is, so a null stays a null; an
// absent field also reads as null.
rtl::Variant Valor(db::Dataset& d, const char* campo) {
    db::Field* f = d.FindField(campo);
    return f ? f->Value() : rtl::Null();
}

rtl::Variant NumeroOuNulo(double valor, bool nulo) { return nulo ? rtl::Null() : rtl::Variant(valor); }

// Turns a number written in the document into a double, with the point changed to a comma before
// the conversion: "12.50" is read as "12,50". Blank text is 0; text that cannot be read raises
// EConvertError instead of passing as zero.
double ValorDocumento(const std::string& Texto) {
    if (rtl::Trim(Texto).empty()) return 0;
    const std::string t = rtl::StringReplace(rtl::Trim(Texto), ".", ",", true);
    const double v = ConverteTextoValor(t, 0);
    // A result of 0 is ambiguous, because 0 is also the fallback. Converting again with fallback 1
    // settles it: "0" gives 0 both times and is accepted, while "abc" gives 0 and then 1 and is
    // refused.
    if (v == 0 && ConverteTextoValor(t, 1) == 1) throw rtl::EConvertError("'" + Texto + "' não é um valor válido");
    return v;
}

// Callers count on this not returning, since they go straight on to the next step after it. In a
// multi CT-e import the text travels as an exception and no box stops the run; otherwise the user
// sees the box and Abort ends the operation.
void Recusa(const std::string& texto) {
    if (vImportacaoMultiCte) throw rtl::Exception(texto);
    ui::Application->MessageBox(texto, ".:: Informação ::.", ui::MB_OK | ui::MB_ICONINFORMATION);
    rtl::Abort();
}

// Accepts either the model number or the name, so "55" and "NFe" both give "NFe". Anything other
// than the two known kinds falls back to "NF".
std::string EspecieNota(const std::string& especie) {
    if (especie == "55" || especie == "NFe") return "NFe";
    if (especie == "57" || especie == "CTe") return "CTe";
    return "NF";
}

// Appends the header columns whose values do not depend on the document. It only adds to the list,
// so a column named here must not also be put there by the caller.
void ColunasFixasCabecalho(Colunas& c) {
    c.push_back({"CONFERIDA", rtl::Variant("N")});
    c.push_back({"SITUACAO", rtl::Variant("A")});
    c.push_back({"ORIGEM", rtl::Variant("M")});
    c.push_back({"IMPORTADA", rtl::Variant(1)});
    c.push_back({"CODIGO_INDICE", rtl::Variant(1)});
    c.push_back({"SEQUENCIAL_CONDICAO_PAGAMENTO", rtl::Null()});
    for (const char* zero : {"BASE_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS", "ISENTOS_ICMS", "OUTRAS_ICMS", "BASE_IPI",
                             "ALIQUOTA_IPI", "ISENTOS_IPI", "OUTRAS_IPI", "VALOR_TRANSFERIDO", "COMPLEMENTO",
                             "IMPRESSAO_BASE_ICMS", "NECESSITA_AJUSTE_MANUAL", "ACERTO_PESSOA_JURIDICA",
                             "VALOR_IMPOSTO_IMPORTACAO"})
        c.push_back({zero, rtl::Variant(0)});
}

// Looks the model up by its code. With no matching row the result comes back with achado unset,
// and the header then stores a null model instead of failing.
ModeloEfd BuscaModeloEfd(const std::string& especie) {
    auto modelo = ConsultaAberta(
        "SELECT ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO CODIGO FROM KORVA_FIS.MODELO_DOCUMENTO_EFD\n"
        " WHERE CODIGO_MODELO_DOCUMENTO = :CODIGO",
        {{"CODIGO", especie}});
    ModeloEfd m;
    if (modelo->IsEmpty()) return m;
    m.achado = true;
    m.id = modelo->FieldByName("ID_MODELO_DOCUMENTO_EFD").Value();
    m.codigo = Texto(*modelo, "CODIGO");
    return m;
}

// MIN reduces several cities sharing one IBGE code to a single one, the lowest, and gives null
// when none matches. A blank code returns null without a query.
rtl::Variant CidadeIbge(const std::string& ibge) {
    if (rtl::Trim(ibge).empty()) return rtl::Null();
    return ValorConsulta("SELECT MIN(CODIGO_CIDADE) FROM KORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = :IBGE",
                         {{"IBGE", rtl::Variant(ConverteTextoValor(rtl::Trim(ibge), 0))}});
}

}  // namespace gravacao

using namespace gravacao;

namespace {

// A closed or empty dataset also reads as 0, so a flag can be tested without checking first that
// there is a current row.
int Inteiro(db::Dataset& d, const char* campo) {
    if (!d.Active() || d.IsEmpty()) return 0;
    db::Field* f = d.FindField(campo);
    return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

// A row still being typed in the grid is posted here, so that the checks that walk the table read
// what the user sees.
void Posta(db::Dataset& d) {
    if (d.Editing()) d.Post();
}

// The grids stay detached while a step walks them, and are attached again
// on every way out (a refusal's box included).
class SemControles {
public:
    // Keeps only a reference, so the dataset must outlive the guard. Declare it in the scope that
    // does the walking: the destructor is what attaches the controls again, even when an exception
    // leaves the scope.
    explicit SemControles(db::Dataset& d) : d_(d) { d_.DisableControls(); }
    ~SemControles() { d_.EnableControls(); }
    SemControles(const SemControles&) = delete;
    SemControles& operator=(const SemControles&) = delete;

private:
    db::Dataset& d_;
};

// Cents, halves to even.
double Centavos(double v) { return rtl::BankersRoundTo(v, -2); }

// The category flag as the category typed on the form holds it.
int FlagCategoria(const std::string& categoria, const char* coluna) {
    const rtl::Variant v = ValorConsulta(std::string("SELECT ") + coluna +
                                        " FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA ="
                                        " :C",
                                    {{"C", rtl::Variant(ConverteTextoValor(categoria, 0))}});
    return v.IsNullOrEmpty() ? 0 : v.AsInt();
}

}  // namespace

double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValorDocumento(const std::string& Texto) {
    return gravacao::ValorDocumento(Texto);
}

// The lenient counterpart of ValorDocumento: null, empty and unreadable values all become 0, and
// nothing is raised. It is used for the IBS/CBS totals, where a missing amount is stored as zero.
double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ParamToDoubleSafe(const rtl::Variant& Parametro) {
    if (Parametro.IsNullOrEmpty()) return 0;
    return ConverteTextoValor(rtl::StringReplace(Parametro.AsString(), ".", ",", true), 0);
}

// Runs the import in a fixed order: checks that need no transaction, then the checks and writes
// inside it, then the finishing steps. Each step leaves its result in members of the form that
// later steps read, so the calls cannot be reordered freely.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_GravaClick(ui::Component* Sender) {
    // Saved once already: a second click would import the document twice.
    if (NotaImportadaGravada) Recusa("Documento " + NumeroNota + " já foi importado.");
    // 1: the category typed on the form is the invoice's.
    const double categoria = ConverteTextoValor(rtl::Trim(edt_CategoriaEntrada->Text()), 0);
    // A blank or unreadable category converts to 0 and leaves the value already held in
    // SeqCategoriaEntrada untouched.
    if (categoria != 0) SeqCategoriaEntrada = rtl::Variant(categoria);
    // 2 to 4: nothing is written yet; a refusal leaves the form open for correction.
    ConfereCamposGravacao();
    ConfereGradeCompleta();
    ConfereFornecedorTitulos();
    if (TipoDocumentoXML == "CTe") ConfereDocumentosReferenciados();

    try {
        {
            // The inner block sets the lifetime of the transaction: an exception from any step
            // leaves it before Confirma is reached, and so nothing written by the steps is kept.
            TransacaoPontoSalvo transacao(Base(), "IMPORTACAO_XML");
            // Clears the number left by an earlier attempt; InsereCabecalhoNota sets the new one.
            SequencialNotaImportada = 0;
            // Both grids are posted before the first check, because the steps below move through
            // these tables and compare their sums.
            Posta(*RxMemoryData);
            Posta(*RxMDistribuicaoCusto);
            ConfereLinhasMapeamento();
            // The three distribution steps come before ConfereDistribuicao, which compares the
            // distribution as they leave it with the items.
            DistribuicaoPadraoOrdens();
            DistribuicaoMultiCte();
            DistribuicaoFrete();
            ConfereDistribuicao();
            ConfereTitulos();
            // Must precede the header, which takes its supplier or client code from the members
            // set here.
            DefineParteNota();
            InsereCabecalhoNota();
            verificaOrdemCompraDireta();
            GravaVinculosAnteriores();
            GravaMaterialFornecedor();
            AgrupaItens();
            GravaMemoriaDePara();
            InsereItens();
            GravaVinculosPosteriores();
            // The editor's close, run after the commit, keeps its boxes to itself.
            vFalhaFechamentoImportacao = false;
            vImportacaoSilenciosa = true;
            transacao.Confirma();
        }
        // Runs once the transaction's block has closed, so an exception from here on is still
        // reported below but no longer undoes the steps above.
        FinalizaImportacao(Sender);
    } catch (const std::exception& e) {
        // Adds the invoice number to the message, so that the user can tell which document failed
        // when several are imported.
        throw rtl::Exception("Erro ao importar nota " + NumeroNota + " - " + e.what());
    }
}

// ---------------------------------------------------------------- checks before the transaction

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfereCamposGravacao() {
    // The focus moves before the refusal, because Recusa does not return; the user then closes the
    // box and is already on the field to correct. Checks without a single field to point at pass
    // nullptr.
    auto recusa = [](const std::string& texto, ui::Control* foco) {
        if (foco && foco->CanFocus()) foco->SetFocus();
        Recusa(texto);
    };
    mapeamento_xml::ConfereDatasCategoria(*this, recusa);
    const std::string categoria = rtl::Trim(edt_CategoriaEntrada->Text());
    // The visibility test comes first, so the category is queried only when the purchase order
    // group is shown. A refusal needs all three: group visible, flag 1 and no order listed.
    if (gbOrdemCompra->Visible() && FlagCategoria(categoria, "OBRIGATORIO_ORDEM_COMPRA") == 1 &&
        RxMemoryOrdemCompra->IsEmpty())
        recusa("Operação não realizada! Ordem de Compra deve ser preenchida, pois na Categoria Informada é Obrigatório.",
               nullptr);
    if (contrato_despesa == 1) {
        const std::string contrato = rtl::Trim(edtContrato->Text());
        // The contract must consist of digits only: "12a" is refused because its digits, "12",
        // differ from the text. "000" passes this test and is refused below for being zero.
        const bool inteiro = !contrato.empty() && rtl::OnlyDigits(contrato) == contrato;
        if (!inteiro || ConverteTextoValor(contrato, 0) == 0)
            recusa("Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é "
                   "Obrigatório.",
                   nullptr);
        // Times are dropped on both sides, so a due date on the day of entry is accepted and only
        // an earlier day is refused.
        if (rtl::DateOf(edtDataVencimento->Date()) < rtl::DateOf(edt_Data->Date()))
            recusa("Operação não realizada! A data de entrada da nota não pode ser maior que a data de vencimento da "
                   "parcela do título do contrato",
                   nullptr);
    }
    if (ordem_compra_animais == 1 && RxMemoryOcAnimais->IsEmpty())
        recusa("Operação não realizada! Uma Ordem de Compra de Animais deve ser informada, pois na Categoria Informada "
               "é Obrigatório.",
               nullptr);
    if (solicita_boletim_ocorrencia == 1 && RxMemoryBO->IsEmpty())
        recusa("Operação não realizada! Um Boletim de Ocorrência deve ser informado, pois na Categoria Informada é "
               "Obrigatório.",
               nullptr);
}

// Refuses a grid that holds fewer rows than the document has items, or one whose loading left a
// reason in MotivoGradeIncompleta, even when the row count is enough.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfereGradeCompleta() {
    const int itens = ItensDocumento();
    int linhas = RxMemoryData->RecordCount();
    // A row still being inserted is not yet in the record count, and this check runs before the
    // grids are posted, so it is added by hand.
    if (RxMemoryData->State() == db::dsInsert) ++linhas;
    if (MotivoGradeIncompleta.empty() && linhas >= itens) return;
    // The smaller number is shown so that the text never claims more rows than items. With 3 rows
    // for 5 items it reads "3 de 5"; with 6 rows and a reason set it reads "5 de 5".
    std::string texto = "Operação não realizada! A grade tem " + std::to_string(std::min(linhas, itens)) + " de " +
                        std::to_string(itens) + " itens do documento; nenhum item foi gravado.";
    if (!MotivoGradeIncompleta.empty()) texto += "\r\nMotivo: " + MotivoGradeIncompleta;
    texto += "\r\nCorrija o cadastro e importe o documento novamente.";
    Recusa(texto);
}

// A different supplier on the title is allowed, but only when the user confirms it; any answer
// other than yes refuses the import. Without titles there is nothing to ask.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfereFornecedorTitulos() {
    if (RxMTitulos->IsEmpty()) return;
    if (Numero(*RxMTitulos, "Fornecedor") == codFornecNf) return;
    const std::string pergunta =
        "O Fornecedor informado no Título a Pagar é diferente do Fornecedor da Nota de Entrada.\r"
        "Deseja realmente importar a nota, sendo o fornecedor do título diferente do fornecedor da nota?";
    if (Pergunta(pergunta) != ui::mrYes) Recusa("Operação não realizada!");
}

// Every document the CT-e refers to must already be in the system and in its final state: an entry
// (E) must be at F, an outgoing invoice (S) at I. The first one that fails stops the import, with
// its access key in the message.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfereDocumentosReferenciados() {
    db::MemTable& d = *RxMemoryDocRelacionados;
    if (d.IsEmpty()) return;
    // Follows the same rule as Recusa, an exception in a multi CT-e import and a box otherwise,
    // but shows the box as an error.
    auto recusa = [](const std::string& texto) {
        if (vImportacaoMultiCte) throw rtl::Exception(texto);
        ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    };
    SemControles sem(d);
    for (d.First(); !d.Eof(); d.Next()) {
        const std::string chave = Texto(d, "chaveacesso");
        // The query is closed before its parameters change and opened again for each key, so the
        // answer belongs to the current row.
        Q_BuscaNotaEntradaSaida->Close();
        Q_BuscaNotaEntradaSaida->ParamByName("chave_acesso").SetAsString(chave);
        Q_BuscaNotaEntradaSaida->ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
        Q_BuscaNotaEntradaSaida->Open();
        const std::string linha = "\rChave de acesso: " + chave + "\r";
        if (Q_BuscaNotaEntradaSaida->IsEmpty())
            recusa("Atenção! Não foi encontrada a Nota de Entrada ou Saída correspondente a Nota informada em "
                   "\"Documentos Referenciados\"!" +
                   linha + "É necessário lança-la primeiro.");
        const std::string tipo = Texto(*Q_BuscaNotaEntradaSaida, "TIPO");
        const std::string situacao = Texto(*Q_BuscaNotaEntradaSaida, "SITUACAO");
        if (tipo == "E" && situacao != "F")
            recusa("Atenção! A Nota de Entrada correspondente a Nota informada em \"Documentos Referenciados\" não está "
                   "\"FECHADA\"!" +
                   linha + "É necessário fechar essa nota primeiro.");
        if (tipo == "S" && situacao != "I")
            recusa("Atenção! A Nota de Saida correspondente a Nota informada em \"Documentos Referenciados\" não está "
                   "\"AUTORIZADA\"!" +
                   linha + "É necessário verificar a situação da nota primeiro.");
    }
}

// ---------------------------------------------------------------- checks inside the transaction

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfereLinhasMapeamento() {
    db::MemTable& d = *RxMemoryData;
    // Sorting brings the rows mapped to the same product next to each other, with the grouping
    // mark as the second key.
    d.SortOnFields("ProdutoPara;AgruparMaterial");
    SemControles sem(d);
    static const std::pair<const char*, const char*> kObrigatorios[] = {
        {"ProdutoPara", "Existe campo Para do produto que deve ser informado."},
        {"CfopPara", "Existe campo Para do CFOP que deve ser informado."},
        {"IcmsPara", "Existe campo Para do ICMS que deve ser informado."},
        {"IpiPara", "Existe campo Para do IPI que deve ser informado."},
        {"CofinsPara", "Existe campo Para do Pis/Cofins que deve ser informado."},
    };
    for (d.First(); !d.Eof(); d.Next()) {
        // Rows marked for grouping are let off the five mandatory mappings and the CFOP scope
        // check. The remittance check below still applies to them.
        if (!d.FieldByName("AgruparMaterial").AsBoolean()) {
            for (const auto& [campo, texto] : kObrigatorios)
                if (Texto(d, campo).empty()) Recusa(texto);
            VerificaEscopoCFOPPara();
        }
        if (Texto(d, "SequencialNotaSaida").empty() && vRealizaApontamentoRetornoNotaRemessa == 1)
            Recusa("Existe campo Nota Remessa que deve ser informado.");
    }
}

// For each material with direct application, the distributed amount must equal the value of its
// items. Two rows of net value 100 and 50, the first with 10 of ICMS ST, need a distribution of
// 160.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfereDistribuicao() {
    db::MemTable& dist = *RxMDistribuicaoCusto;
    db::MemTable& aux = *RxMDistribuicaoCustoAux;
    db::MemTable& d = *RxMemoryData;
    // Filters are lifted here and on the items below because a hidden row would be missing from
    // the sums; this method does not put them back.
    dist.SetFiltered(false);
    // Emptied first, so that a second attempt after a refusal does not count the earlier copy
    // again.
    aux.EmptyTable();
    {
        SemControles sem(dist);
        for (dist.First(); !dist.Eof(); dist.Next()) {
            aux.Append();
            for (const char* c : {"id_item", "ProdutoPara", "CodigoAlmoxarifado", "CodigoContaContabil", "Valor"})
                aux.FieldByName(c).SetValue(dist.FieldByName(c).Value());
            // Without a cost object the field is left unset in the copy, so it stays
            // distinguishable from a real code.
            if (!dist.FieldByName("CodigoObjetoCusto").IsNull())
                aux.FieldByName("CodigoObjetoCusto").SetValue(dist.FieldByName("CodigoObjetoCusto").Value());
            aux.Post();
        }
    }
    d.SetFiltered(false);
    SemControles sem(d);
    std::vector<double> materiais;
    for (d.First(); !d.Eof(); d.Next()) {
        // One directly applied row is enough to put its material on the list. The sum below then
        // takes every row of that material, whatever its own flag.
        if (Inteiro(d, "AplicacaoDireta") != 1) continue;
        const double m = ConverteTextoValor(Texto(d, "ProdutoPara"), 0);
        // Each material is kept once, however many rows it has, so it is compared a single time
        // against its full sums.
        if (std::find(materiais.begin(), materiais.end(), m) == materiais.end()) materiais.push_back(m);
    }
    for (double m : materiais) {
        double itens = 0, distribuido = 0;
        for (d.First(); !d.Eof(); d.Next())
            if (ConverteTextoValor(Texto(d, "ProdutoPara"), 0) == m)
                itens += Numero(d, "ProdutoValorLiquido") + Numero(d, "ValorIcmsST");
        for (aux.First(); !aux.Eof(); aux.Next())
            if (ConverteTextoValor(Texto(aux, "ProdutoPara"), 0) == m) distribuido += Numero(aux, "Valor");
        // Compared as the texts the clerk would read, so that binary noise beyond
        // fifteen digits does not refuse a distribution that matches.
        if (rtl::FloatToStr(itens) != rtl::FloatToStr(distribuido))
            throw rtl::Exception(NumeroNota + " - Valor da Distribuição Financeira " + rtl::FloatToStr(distribuido) +
                                 " não confere com os itens da nota. Item: " + rtl::FloatToStr(m) + " = " +
                                 rtl::FloatToStr(itens));
    }
}

// The titles must add up to the document's total to the cent. An invoice without titles passes.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConfereTitulos() {
    db::MemTable& t = *RxMTitulos;
    if (t.IsEmpty()) return;
    double soma = 0;
    {
        SemControles sem(t);
        // The walk would leave the grid past its last row, so the current title is remembered and
        // restored if its bookmark is still valid.
        const db::Bookmark marca = t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next()) soma += Numero(t, "Valor");
        if (t.BookmarkValid(marca)) t.GotoBookmark(marca);
    }
    // This is the total as the document states it, before the header adds any IBS and CBS.
    const double total = ValorDocumento(ValorTotal);
    // Both sides are rounded to cents first, so binary remainders from adding 33.33, 33.33 and
    // 33.34 cannot make the sum differ from 100.00.
    if (Centavos(soma) != Centavos(total))
        Recusa("Valor dos Títulos não confere com os itens da nota.\r\nSoma dos títulos: " +
               rtl::FormatFloat("#,##0.00", Centavos(soma)) + " - Valor total da nota: " +
               rtl::FormatFloat("#,##0.00", Centavos(total)));
}

// Finds the party by its entity: a client for a return category, a supplier for the others. An
// entity without the needed record, or an inactive one, stops the import.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DefineParteNota() {
    const std::string numero = NumeroNota;
    if (CategoriaDevolucao() == 1) {
        // Ordering by code keeps the choice stable when one entity has several client codes; the
        // supplier query does the same.
        const rtl::Variant cliente = ValorConsulta(
            "SELECT CODIGO_CLIENTE FROM KORVA_FIN.CLIENTE WHERE ID_ENTIDADE = :E ORDER BY CODIGO_CLIENTE",
            {{"E", rtl::Variant(IdEntidade)}});
        if (cliente.IsNullOrEmpty())
            throw rtl::Exception(numero + " - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.");
        ClienteNotaImportada = cliente.AsFloat();
    } else {
        const rtl::Variant fornecedor = ValorConsulta(
            "SELECT CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :E ORDER BY CODIGO_FORNECEDOR",
            {{"E", rtl::Variant(IdEntidade)}});
        // Both supplier members are set before the test, so a failed search leaves 0 there and not
        // the supplier of an earlier document.
        codFornec = fornecedor.IsNullOrEmpty() ? 0 : fornecedor.AsFloat();
        codigo_fornecedor = codFornec;
        if (fornecedor.IsNullOrEmpty())
            throw rtl::Exception(numero +
                                 " - Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor.");
    }
    if (EntidadeAtiva(IdEntidade) == 0)
        throw rtl::Exception(numero +
                             " - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
                             "Entidades!");
}

// ---------------------------------------------------------------- the header

namespace {

// The fifteen IBS/CBS totals of the header and the field of the totals each takes.
const std::pair<const char*, const char*> kTotaisIBSCBS[] = {
    {"BASE_CALCULO_IBS_CBS", "IBSCBSTot_vBCIBSCBS"},
    {"VALOR_DIFERIMENTO_IBS_UF", "IBSCBSTot_gIBS_gIBSUF_vDif"},
    {"VALOR_IBS_UF_DEVOLVIDO", "IBSCBSTot_gIBS_gIBSUF_vDevTrib"},
    {"VALOR_TOTAL_IBS_UF", "IBSCBSTot_gIBS_gIBSUF_vIBSUF"},
    {"VALOR_DIFERIMENTO_IBS_MUN", "IBSCBSTot_gIBS_gIBSMun_vDif"},
    {"VALOR_IBS_MUN_DEVOLVIDO", "IBSCBSTot_gIBS_gIBSMun_vDevTrib"},
    {"VALOR_TOTAL_IBS_MUN", "IBSCBSTot_gIBS_gIBSMun_vIBSMun"},
    {"VALOR_TOTAL_IBS", "IBSCBSTot_gIBS_vIBS"},
    {"VALOR_TOTAL_PRESUMIDO_IBS", "IBSCBSTot_gIBS_vCredPres"},
    {"VALOR_TOTAL_PRESUMIDO_IBS_SUS", "IBSCBSTot_gIBS_vCredPresCondSus"},
    {"VALOR_DIFERIMENTO_CBS", "IBSCBSTot_gCBS_vDif"},
    {"VALOR_CBS_DEVOLVIDO", "IBSCBSTot_gCBS_vDevTrib"},
    {"VALOR_TOTAL_CBS", "IBSCBSTot_gCBS_vCBS"},
    {"VALOR_TOTAL_PRESUMIDO_CBS", "IBSCBSTot_gCBS_vCredPres"},
    {"VALOR_TOTAL_PRESUMIDO_CBS_SUS", "IBSCBSTot_gCBS_vCredPresCondSus"},
};

}  // namespace

// Builds the header as a list of column and value pairs and inserts it in one go. It also sets
// members that outlast it: the invoice's sequence number, the IBS/CBS switch and the header total.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::InsereCabecalhoNota() {
    // The key may carry the "NFe" prefix; it is removed so that the reservation and the stored
    // column use the same bare key.
    const std::string chave = rtl::StringReplace(ChaveAcessoNFe, "NFe", "", true);
    // The same document imported twice would pay the supplier twice; two
    // clerks importing it at once are served one after the other.
    ReservaChaveImportacao(Base(), rtl::Variant(CodigoEmpresa), chave);

    // The date comes from the server, so a wrong clock on the workstation cannot switch the new
    // taxes on or off.
    const rtl::TDateTime servidor = rtl::DateOf(DataHoraServidor());
    const rtl::Variant vigor = BuscaConfiguracao("INICIO_VIGOR_REF_TRIBUTARIA");
    // Three conditions must hold: the tax applies on that date, the start date is configured, and
    // it has been reached. The start day itself counts.
    vTributacaoIBSCBS = TributacaoIBSCBS(servidor) && !vigor.IsNullOrEmpty() &&
                        servidor >= rtl::DateOf(vigor.AsDateTime());

    // Drawn only after the key is reserved, so a refused duplicate does not use up a number.
    SequencialNotaImportada = ProximoSequencial("KORVA_MAT.SQ_NOTA_ENTRADA");
    // The editor may not be open; when it is, it gets the new number as well.
    if (F_Nota_Entrada_Detalhe_Novo) F_Nota_Entrada_Detalhe_Novo->SequenceNotaEntradaImportacao = SequencialNotaImportada;

    const bool devolucao = CategoriaDevolucao() != 0;
    const bool servico = vCategoriaServico != 0;
    const bool cte = TipoDocumentoXML == "CTe";
    // Amounts go through the strict conversion, so unreadable text stops the import instead of
    // being stored as zero.
    auto numero = [](const std::string& t) { return rtl::Variant(ValorDocumento(t)); };
    auto data = [](rtl::TDateTime d) { return rtl::Variant::FromDateTime(d); };

    // Supplier and client exclude each other: one is filled and the other null. Goods and service
    // totals do the same with zero, so an NF-e of 500 in a service category stores 0 as goods and
    // 500 as service. FCP amounts missing from the document stay null, unlike the other amounts,
    // which become 0.
    Colunas c = {
        {"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(SequencialNotaImportada)},
        {"CODIGO_FORNECEDOR", devolucao ? rtl::Null() : rtl::Variant(codFornec)},
        {"CODIGO_CLIENTE", devolucao ? rtl::Variant(ClienteNotaImportada) : rtl::Null()},
        {"CODIGO_EMPRESA", rtl::Variant(CodigoEmpresa)},
        {"NOTA_ENTRADA", numero(NumeroNota)},
        {"SERIE", rtl::Variant(Serie)},
        {"ESPECIE", rtl::Variant(EspecieNota(Especie))},
        {"DATA_EMISSAO", data(rtl::DateOf(edt_DataEmi->Date()))},
        {"DATA_ENTRADA", data(edt_Data->Date())},
        {"DATA_LIVRO", data(rtl::DateOf(edt_Data->Date()))},
        {"DESPESAS_ACESSORIAS", numero(DespesasAcessorias)},
        {"DESCONTOS", numero(Descontos)},
        {"VALOR_IPI", numero(ValorIPINota)},
        {"FRETE", numero(ValorFrete)},
        {"PESO_BRUTO", numero(PesoBruto)},
        {"PESO_LIQUIDO", numero(PesoLiquido)},
        {"SUBSTITUICAO_ICMS", numero(SubstituicaoICMS)},
        // A CT-e's freight row is its one item: outside a service category its value
        // is the invoice's goods total, so the editor's total (goods plus charges) keeps vTPrest.
        {"TOTAL_PRODUTOS", servico ? rtl::Variant(0.0) : numero(cte ? ValorTotal : TotalProdutos)},
        {"VALOR_SERVICO", servico ? numero(cte ? valorServico : TotalProdutos) : rtl::Variant(0.0)},
        {"SENHA", rtl::Variant(ProximoSequencial("KORVA_MAT.SQ_SENHA_NOTA"))},
        {"SEQUENCIAL_CATEGORIA_ENTRADA", SeqCategoriaEntrada},
        {"USUARIO", rtl::Variant(UsuarioBanco())},
        {"TIPO_FRETE", rtl::Variant(std::string(cte || rtl::Trim(InfDocumento().Child("transp").Child("modFrete").Text()) == "0"
                                                    ? "C"
                                                    : "F"))},
        {"ESPECIE_VOLUMES", rtl::Variant(EspVol)},
        {"PLACA_VEICULO", rtl::Variant(PlacaTransporte)},
        {"UF_PLACA", rtl::Variant(UFTransportadora)},
        {"UF", rtl::Variant(UF)},
        {"CHAVE_ACESSO_NFE", rtl::Variant(chave)},
        {"ID_MODALIDADE_TRANSPORTE", vIdModalidadeTransporte >= 1 ? rtl::Variant(vIdModalidadeTransporte) : rtl::Null()},
        {"ID_CONTRATO", contrato_despesa == 1 ? rtl::Variant(ConverteTextoValor(rtl::Trim(edtContrato->Text()), 0))
                                              : rtl::Null()},
        {"VENCIMENTO_PARCELA",
         contrato_despesa == 1 ? data(rtl::DateOf(edtDataVencimento->Date())) : rtl::Null()},
        {"VALOR_FCP_ST", Valor_FCP_ST.empty() ? rtl::Null() : numero(Valor_FCP_ST)},
        {"VALOR_FCP_ST_RET", Valor_FCP_ST_RET.empty() ? rtl::Null() : numero(Valor_FCP_ST_RET)},
    };
    ColunasFixasCabecalho(c);

    // The model of the document, and for energy and communication models the company's connection data.
    const ModeloEfd modelo = BuscaModeloEfd(Especie);
    // The search uses the kind as the document gave it, not the name EspecieNota makes of it for
    // the ESPECIE column.
    c.push_back({"ID_MODELO_DOCUMENTO_EFD", modelo.achado ? modelo.id : rtl::Null()});
    if (modelo.Ligacao()) {
        Q_ParametrosMateriais->Close();
        Q_ParametrosMateriais->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
        Q_ParametrosMateriais->Open();
        // If the company has no parameter row, the two connection columns are left out of the
        // insert altogether.
        if (!Q_ParametrosMateriais->IsEmpty()) {
            c.push_back({"CODIGO_TIPO_LIGACAO", Q_ParametrosMateriais->FieldByName("CODIGO_TIPO_LIGACAO").Value()});
            c.push_back({"CODIGO_GRUPO_TENSAO", Q_ParametrosMateriais->FieldByName("CODIGO_GRUPO_TENSAO").Value()});
        }
    }
    c.push_back({"ORIGEM_FRETE", CidadeIbge(cMunicipioOrigem)});
    c.push_back({"DESTINO_FRETE", CidadeIbge(cMunicipioDestino)});

    // The IBS/CBS totals: zero unless an NF-e under the reform brings them.
    std::map<std::string, rtl::Variant> ibs;
    // Every column starts at zero, so the insert has all of them even when the document is a CT-e,
    // the reform is not in force or a field is absent.
    for (const auto& [coluna, campo] : kTotaisIBSCBS) ibs[coluna] = rtl::Variant(0.0);
    double total = ValorDocumento(ValorTotal);
    if (vTributacaoIBSCBS && !cte) {
        leIBSCBSTotal();
        if (memIBSTotal->Active() && !memIBSTotal->IsEmpty()) {
            for (const auto& [coluna, campo] : kTotaisIBSCBS)
                if (db::Field* f = memIBSTotal->FindField(campo))
                    ibs[coluna] = rtl::Variant(ParamToDoubleSafe(f->Value()));
            // CBS and IBS are added on top of the document's total: 1000.00 with 9.00 of CBS and
            // 1.00 of IBS is stored as 1010.00. When no totals were read, the document's figure
            // stands.
            total += ibs["VALOR_TOTAL_CBS"].AsFloat() + ibs["VALOR_TOTAL_IBS"].AsFloat();
        }
    }
    // Walks the table and not the map, which keeps the columns in the table's order instead of
    // alphabetical.
    for (const auto& [coluna, campo] : kTotaisIBSCBS) c.push_back({coluna, ibs[coluna]});
    c.push_back({"VALOR_TOTAL", rtl::Variant(total)});
    // Keeps the total exactly as written to the header, so that it can be used after this method
    // without being worked out again.
    ValorTotalCabecalho = total;
    InsereLinha("KORVA_MAT.NOTA_ENTRADA", c);
}

}  // namespace korva
