// The one gate every save of an incoming-invoice header passes, from the
// editor on screen or from a silent XML import: the register's before-post
// handler `Q_Nota_EntradaBeforePost`. It checks the header against the
// business rules and the tax-authority data in a fixed order, fills the
// columns that depend on them, and stops the save after its message with the
// silent abort, leaving the editor open on the unsaved header. The gate reads
// the editor's controls and routines, so it lives with the editor, which
// hands it to the register when it registers (_registro.cpp). Also here: the
// editor's routines the gate reads.
//
// The company's own NF-e number is taken last, after every check that may
// stop the save or wait for an answer, under a lock of the company's
// parameter row that lasts only until the save commits: other sessions'
// saves of exit and entry invoices never wait on a person answering here.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Contas_Empenho.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// A column that the dataset does not have counts as empty, like NULL or text of blanks, so the
// result of FindField can be passed straight in. Zero is not empty: a stored 0 reads as "0", which
// is why the checks on codes compare with Numero instead.
bool Vazio(const db::Field* f) { return !f || f->IsNull() || rtl::Trim(f->AsString()).empty(); }

// For refusals that are a warning rather than an error; checks 12 and 18 use it. It does not
// return, so code after a call may take the tested condition as settled.
[[noreturn]] void Adverte(const std::string& texto) {
    ui::MessageDlgCaption(".:: Advertência ::.", texto, ui::MsgDlgType::mtWarning, ui::mbOK);
    // Abort raises the silent exception: the save is undone as with an error, but no second
    // message follows the one just shown.
    rtl::Abort();
}

// The first row of a statement with its binds; the query is the caller's.
void Abre(db::Query& q, std::initializer_list<const char*> linhas,
          std::initializer_list<std::pair<const char*, rtl::Variant>> binds) {
    // Lines are appended to whatever text the query holds, so it must be a fresh one. Several
    // statements here have fragments with no blank at the join, such as "UNION" or "WHERE UF = :uf
    // ", and count on Add to put them on lines of their own.
    for (const char* l : linhas) q.SQL.Add(l);
    // Binds go in after the whole text, because the names exist as parameters once the statement
    // is there. A name used twice in a statement, such as :codigo_empresa in check 17, is listed
    // once by the caller.
    for (const auto& [nome, valor] : binds) q.ParamByName(nome).SetValue(valor);
    q.Open();
}

// A missing column and a NULL both read as 0, that is, as a flag switched off. Checks 15 and 16
// rely on this when they ask the category for its reception flag without first testing that a
// category was found.
int Flag(const db::Query& q, const char* coluna) {
    const db::Field* f = q.FindField(coluna);
    return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

// The entities whose inactivation stops a save, in the order they are checked.
struct Entidade {
    // Header column with the party's code. A zero here means the invoice names no such party, and
    // the entry is skipped.
    const char* codigo;
    // Header column with the party's name; when it is empty the entry is skipped too, even if the
    // code is filled.
    const char* nome;
    // Table that turns the party's code into its id_entidade. Whether the party is active is then
    // asked of the entity, not of this table, so a table added here must have an id_entidade
    // column.
    const char* tabela;
    // Key column of the table above. It has the same name as the header's column in the four rows
    // below, but the two are used on different sides: this one in the lookup, codigo on the
    // invoice.
    const char* chave;
    const char* mensagem;
};
// The first inactive party stops the save, so a user with two of them sees one message per
// attempt. A further kind of party needs just a new row, as check 6 loops over the whole table.
const Entidade kEntidades[] = {
    {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "korva_mat.fornecedor", "CODIGO_FORNECEDOR",
     "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "korva_fin.cliente", "CODIGO_CLIENTE",
     "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    {"SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL", "KORVA_VEN.Transportadora", "SEQUENCIAL_TRANSPORTADORA",
     "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
    {"CODIGO_FUNCIONARIO", "NOME", "KORVA_RH.Funcionario", "CODIGO_FUNCIONARIO",
     "Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
};

}  // namespace

// ---------------------------------------------------------------- the gate

void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforePost(db::Dataset& DataSet) {
    // Gives null for a column the dataset lacks. The helpers accept that, but places that write
    // through the result directly, such as SITUACAO in check 20 or NOTA_ENTRADA at the end, need
    // the column to be there.
    auto campo = [&DataSet](const char* nome) { return DataSet.FindField(nome); };
    // The same lookup as a value fit for a bind: a missing column becomes Null instead of a null
    // pointer, and a NULL stays apart from zero.
    auto valor = [&DataSet](const char* nome) {
        const db::Field* f = DataSet.FindField(nome);
        return f ? f->Value() : rtl::Null();
    };
    // Two different questions: the editor may exist and yet be hidden. Tests on the pointer ask
    // whether its data and settings can be read, while naTela asks whether somebody is looking at
    // it, which decides about focus and about how check 11 reports.
    TF_Nota_Entrada_Detalhe_Novo* editor = F_Nota_Entrada_Detalhe_Novo;
    const bool naTela = editor && editor->Visible();
    const bool novo = DataSet.State() == db::dsInsert;
    // Whether the invoice is open is read from the button's caption: "&Reabrir Nota" is what it
    // shows for a closed one. Changing that text or its accelerator would change checks 7 and 27.
    // With no editor the invoice counts as open, so both checks run.
    const bool aberta = !(editor && editor->b_conferir_nota->Caption() == "&Reabrir Nota");
    const double chave = Numero(campo("SEQUENCIAL_NOTA_ENTRADA"));
    const double empresa = Numero(campo("CODIGO_EMPRESA"));
    // Kept as a variant so that an empty category can be told from a number; checks 8 and 26 turn
    // the empty one into -1 for their search.
    const rtl::Variant categoria = valor("SEQUENCIAL_CATEGORIA_ENTRADA");
    // Moves the cursor to the control at fault, and does nothing when the editor is hidden, absent
    // or the control cannot take focus. Callers must use it before the abort, since nothing after
    // that runs.
    auto foca = [&](ui::Control* c) {
        if (naTela && c && c->CanFocus()) editor->FocusControl(c);
    };
    // The stored situation has to come from the database, because the dataset already holds the
    // new one. A new invoice has no stored row and gives an empty text, so inserting it directly
    // as "F" counts as closing. Saving "F" over a stored "F" does not, and checks 18 and 28 then
    // stay out of the way.
    const std::string situacaoAnterior = [&] {
        if (novo) return std::string();
        db::Query q("Data_Base");
        Abre(q, {"SELECT /*PRG #1754*/ SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :seq"},
             {{"seq", rtl::Variant(chave)}});
        return q.IsEmpty() ? std::string() : q.FieldByName("SITUACAO").AsString();
    }();
    // Being closed now: the new situation is "F" and the stored one is not.
    const bool fechando = Texto(campo("SITUACAO")) == "F" && situacaoAnterior != "F";

    // 1
    if (!Vazio(campo("IMPORTACAO_TALVOREN_API")))
        Recusa(
            "Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o "
            "cadastro de Manutenção Nota Entrada! ",
            ui::MsgDlgType::mtError);

    // 2
    const std::string chaveAcesso = rtl::Trim(Texto(campo("CHAVE_ACESSO_NFE")));
    // An empty key passes here; whether one is required depends on the document model and is
    // settled in check 11. Without an editor there is no earlier answer about the key to go by.
    if (editor) {
        // Every situation the check called not permitted, not only the cancelled and the missing key.
        if (editor->ChaveRecusadaNaGravacao() && !chaveAcesso.empty())
            Recusa("Não é permitido gravar essa Nota com a Chave de acesso " + chaveAcesso +
                       " pois ela se encontra com a situação " + editor->ErroChaveAcessoSefaz +
                       ", na SEFAZ! Por favor,verifique! ",
                   ui::MsgDlgType::mtError);
    }

    // 3: the rural producer's own series range
    if (editor && editor->vNFE_Produtor_Rural == 1 && !Vazio(campo("SERIE"))) {
        // This conversion has no fallback value, so the condition above keeps an empty series away
        // from it.
        const int serie = rtl::StrToInt(rtl::Trim(Texto(campo("SERIE"))));
        // Both ends belong to the range: 920 and 969 pass, 919 and 970 are refused.
        if (serie < 920 || serie > 969)
            Recusa(
                "Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique "
                "configuração nos Parametros Comerciais, aba Faturamento!",
                ui::MsgDlgType::mtError);
    }

    // 4
    if (!vImportacaoSilenciosa) {
        // The editor's mode says which party the invoice is for; without an editor the header's
        // own DEVOLUCAO column decides. The choice picks both the column that must be filled and
        // the word shown in the message.
        const bool cliente = editor ? editor->ModoParte == 1 : Numero(campo("DEVOLUCAO")) == 1;
        if (Vazio(campo(cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR")))
            Recusa("Informe o " +
                       (editor ? editor->Label1->Caption() : std::string(cliente ? "Cliente" : "Fornecedor")) +
                       " para prosseguir com o cadastro da Nota de Entrada",
                   ui::MsgDlgType::mtError);
    }

    // 5: the same invoice typed again with the species in another case
    {
        // Supplier and client codes are separate numberings, so the code alone is not enough:
        // supplier 15 and client 15 would look like one party in the NVL below. This flag
        // therefore picks the code to compare and also the NULL test that keeps the two kinds
        // apart.
        const bool fornecedor = !Vazio(campo("CODIGO_FORNECEDOR"));
        // With a rural property on the header, the same number under another property is a
        // different invoice. The filter and its bind depend on this one flag, because a bind
        // without its line in the statement would have no parameter to go to.
        const bool propriedade = !Vazio(campo("ID_PROPRIEDADE_RURAL"));
        db::Query q("Data_Base");
        q.SQL.SetText(
            "SELECT /*PRG #1754*/ COUNT(*) QUANTIDADE FROM KORVA_MAT.NOTA_ENTRADA N\n"
            " WHERE N.CODIGO_EMPRESA = :codigo_empresa");
        q.SQL.Add(fornecedor ? "   AND N.CODIGO_FORNECEDOR IS NOT NULL" : "   AND N.CODIGO_FORNECEDOR IS NULL");
        // The species is compared in upper case on both sides, so a stored "NFe" and a typed "nfe"
        // meet as "NFE". The other columns must match exactly, and a NULL on either side of one of
        // them matches nothing.
        q.SQL.Add(
            "   AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = :parte\n"
            "   AND N.NOTA_ENTRADA = :nota_entrada\n"
            "   AND N.SERIE = :serie\n"
            "   AND UPPER(N.ESPECIE) = :especie\n"
            "   AND N.ORIGEM = :origem\n"
            "   AND N.SEQUENCIAL_NOTA_ENTRADA <> :sequencial_nota_entrada");
        if (propriedade) q.SQL.Add("   AND N.ID_PROPRIEDADE_RURAL = :id_propriedade_rural");
        q.ParamByName("codigo_empresa").SetAsFloat(empresa);
        q.ParamByName("parte").SetAsFloat(Numero(campo(fornecedor ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE")));
        q.ParamByName("nota_entrada").SetAsFloat(Numero(campo("NOTA_ENTRADA")));
        q.ParamByName("serie").SetValue(valor("SERIE"));
        q.ParamByName("especie").SetAsString(rtl::UpperCase(Texto(campo("ESPECIE"))));
        q.ParamByName("origem").SetValue(valor("ORIGEM"));
        // Leaves the invoice being saved out of the count; otherwise an edit would find its own
        // stored row and ask about a duplicate.
        q.ParamByName("sequencial_nota_entrada").SetAsFloat(chave);
        if (propriedade) q.ParamByName("id_propriedade_rural").SetValue(valor("ID_PROPRIEDADE_RURAL"));
        q.Open();
        // The one finding here that the user may overrule. Any answer but Yes, closing the dialog
        // included, aborts the save.
        if (q.FieldByName("QUANTIDADE").AsInteger() > 0 &&
            ui::MessageDlg("Já existe uma Nota Fiscal lançada com os dados informados, divergindo apenas caracteres em "
                           "maiúsculo ou minúsculo no campo \"Espécie\".\rDeseja realmente gravar essa Nota Fiscal?",
                           ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            rtl::Abort();
    }

    // 6
    for (const Entidade& e : kEntidades) {
        // Parties are optional at this point: an invoice with no carrier or no requester passes,
        // as the loop looks just at those with both code and name.
        if (Numero(campo(e.codigo)) == 0 || Vazio(campo(e.nome))) continue;
        const rtl::Variant id = BuscaValorCampo(e.tabela, "id_entidade", e.chave, "", valor(e.codigo));
        // A party whose record leads to no entity is treated like an inactive one, so a broken
        // link stops the save instead of slipping through.
        if (id.IsNullOrEmpty() || EntidadeAtiva(id.AsFloat()) != 1) Recusa(e.mensagem, ui::MsgDlgType::mtError);
    }

    // 7
    if (aberta && Vazio(campo("CODIGO_MODELO_DOCUMENTO"))) {
        // The steps are written out instead of calling Recusa because the cursor must move between
        // the message and the abort. The tab is brought to the front first, since a control on a
        // hidden page cannot take focus.
        ui::MessageDlg("É necessário informar o Modelo do Documento na Aba Dados! ", ui::MsgDlgType::mtError, ui::mbOK);
        if (editor) editor->PageControl1->ActivePage = editor->TabSheetItens;
        foca(editor ? editor->DBEdtModelo : nullptr);
        rtl::Abort();
    }

    // 8
    db::Query cat("Data_Base");
    // This query stays open to the end of the gate: later checks read their flags from it, which
    // is why it selects C.*. A flag added to the category table can be read through Flag without
    // touching the statement.
    Abre(cat,
         {"SELECT /*PRG #1754*/ C.*, NVL(C.ATIVA, 0) CATEGORIA_ATIVA FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C",
          " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada"},
         {{"sequencial_categoria_entrada", categoria.IsNullOrEmpty() ? rtl::Variant(-1) : categoria}});
    const bool temCategoria = !cat.IsEmpty();
    const int devolucao = Flag(cat, "DEVOLUCAO");
    if (temCategoria) {
        // Categories of return do not go through the supplier lookup. For the others the supplier
        // must exist with situation 'A', so an empty supplier code ends here as well: NULL equals
        // nothing in SQL.
        if (devolucao != 1) {
            db::Query f("Data_Base");
            Abre(f,
                 {"SELECT /*PRG #1754*/ codigo_fornecedor, Razao_Social, UF, forma_calculo_difal FROM KORVA_MAT.Fornecedor",
                  "WHERE (CODIGO_FORNECEDOR = :cgc) AND SITUACAO = 'A' "},
                 {{"cgc", valor("CODIGO_FORNECEDOR")}});
            if (f.IsEmpty()) {
                ui::MessageDlg("Fornecedor inexistente ou inativo!", ui::MsgDlgType::mtError, ui::mbOK);
                foca(editor ? editor->DBEdit1 : nullptr);
                rtl::Abort();
            }
            // The supplier's way of calculating DIFAL replaces the one on the header on each such
            // save. A supplier with none set leaves the header's value alone.
            if (db::Field* difal = campo("FORMA_CALCULO_DIFAL"); difal && !Vazio(&f.FieldByName("forma_calculo_difal")))
                difal->SetValue(f.FieldByName("forma_calculo_difal").Value());
        }
        if (Flag(cat, "CATEGORIA_ATIVA") == 0 && novo)
            Recusa("Categoria informada não está ativa!", ui::MsgDlgType::mtError);
    }

    // 9: the party's document the key must carry
    std::string documentoParte;
    // The nearest document wins: the property's CNPJ, then the cattle farmer's, then the entity's.
    // For the farmer, POSSUI_CNPJ of 0 or NULL picks CPF_CNPJ and another value picks CNPJ. The
    // left joins keep the property's row when the farmer or the entity is missing, so the first
    // source still works alone.
    if (!Vazio(campo("ID_PROPRIEDADE_RURAL"))) {
        db::Query p("Data_Base");
        Abre(p,
             {"SELECT /*PRG #1754*/ NVL(korva.so_numero(PR.CNPJ_PROPRIEDADE),",
              "         NVL(korva.so_numero(DECODE(NVL(PE.POSSUI_CNPJ, 0), 0, PE.CPF_CNPJ, PE.CNPJ)),",
              "             korva.so_numero(E.CPF_CNPJ))) DOCUMENTO",
              "  FROM korva_pec.propriedade_rural PR",
              "  LEFT JOIN korva_ven.entidade E ON E.ID_ENTIDADE = PR.ID_ENTIDADE",
              "  LEFT JOIN korva_pec.pecuarista PE ON PE.ID_ENTIDADE = PR.ID_ENTIDADE",
              " WHERE PR.ID_PROPRIEDADE_RURAL = :id_propriedade_rural"},
             {{"id_propriedade_rural", valor("ID_PROPRIEDADE_RURAL")}});
        documentoParte = p.IsEmpty() ? std::string() : Texto(p.FindField("DOCUMENTO"));
    } else {
        // Punctuation has to go, as the access key holds digits: "12.345/6" becomes "123456". The
        // supplier's document is used when the header has a supplier, otherwise the client's.
        documentoParte = rtl::OnlyDigits(Texto(campo(Vazio(campo("CODIGO_FORNECEDOR")) ? "CGC_CLIENTE" : "CGC_FORNECEDOR")));
    }

    // 10
    std::string documentoEmpresa;
    // The company is the one chosen in the combo, not the header's CODIGO_EMPRESA. With none
    // chosen the document stays empty and is passed on that way to the key validation in check 11.
    if (const double combo = CodigoEmpresaCombo(); combo > 0) {
        db::Query e("Data_Base");
        Abre(e, {"SELECT /*PRG #1754*/ korva.so_numero(e.cgc) CNPJ FROM KORVA_FIS.EMPRESA e",
                 " WHERE e.CODIGO_EMPRESA = :codigo_empresa"},
             {{"codigo_empresa", rtl::Variant(combo)}});
        documentoEmpresa = e.IsEmpty() ? std::string() : Texto(e.FindField("CNPJ"));
    }

    // 11: the access key of an electronic document
    {
        // The model's record decides whether the document is electronic. An empty or unknown model
        // counts as not electronic, which leads to the last branch of this check, where the key is
        // cleared.
        const rtl::Variant eletronico = BuscaValorCampo("KORVA_FIS.MODELO_DOCUMENTO_EFD", "ELETRONICO",
                                                        "ID_MODELO_DOCUMENTO_EFD", "", valor("ID_MODELO_DOCUMENTO_EFD"));
        const bool modeloEletronico = !eletronico.IsNullOrEmpty() && eletronico.AsInteger() == 1;
        ui::DBEdit* campoChave = editor ? editor->DBEdtChaveAcesso : nullptr;
        // A disabled key field switches the validation off, and an electronic document then keeps
        // its key as it is, because the branch that clears asks for a model that is not
        // electronic. Without an editor the validation runs.
        if (modeloEletronico && (!campoChave || campoChave->Enabled())) {
            if (!chaveAcesso.empty()) {
                int serie = 0;
                // The series is needed as a number for the comparison with the key, where it is a
                // numeric field. "1" and "001" both give 1; an empty series or one with letters is
                // refused.
                if (!rtl::TryStrToInt(rtl::Trim(Texto(campo("SERIE"))), serie)) {
                    ui::MessageDlg("Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!",
                                   ui::MsgDlgType::mtWarning, ui::mbOK);
                    foca(editor ? editor->DBEdtSerie : nullptr);
                    rtl::Abort();
                }
                const std::string uf = Texto(campo("UF_CLIENTE_FORNECEDOR"));
                db::Query estado("Data_Base");
                Abre(estado, {"SELECT /*PRG #1754*/ codigo_orgao_sefaz FROM korva_mat.estado", "WHERE UF = :uf "},
                     {{"uf", rtl::Variant(uf)}});
                // The state's row and its code are settled before the key is looked at, so an
                // incomplete state register is reported as such and not as a wrong key.
                if (estado.IsEmpty())
                    Recusa("Estado (" + uf + ") Informado no Cadastro do fornecedor, Não Informado no Cadastro de Estado, "
                           "Por Favor Verifique o Cadastro!",
                           ui::MsgDlgType::mtWarning);
                const double orgao = Numero(estado.FindField("codigo_orgao_sefaz"));
                if (orgao == 0)
                    Recusa("É Necessário informar o Código do Orgão Sefaz para o Estado " + uf +
                               ", Esse Código deve ser informado no Cadastro de estado!",
                           ui::MsgDlgType::mtWarning);
                // The arguments are the header's side of what an access key carries: state code,
                // year and month of issue, the issuer's document, model, series and number. For
                // model 55, series 1, number 123, issued in March 2024, the key has 2403, 55, 001
                // and 000000123. An empty answer means no divergence; otherwise it is the message
                // to show.
                const std::string divergencia = ValidaChaveAcesso(
                    chaveAcesso, static_cast<int>(orgao), documentoParte,
                    campo("DATA_EMISSAO") ? campo("DATA_EMISSAO")->AsDateTime() : 0,
                    rtl::StrToIntDef(Texto(campo("CODIGO_MODELO_DOCUMENTO")), 0), serie,
                    static_cast<int>(Numero(campo("NOTA_ENTRADA"))), documentoEmpresa);
                if (!divergencia.empty()) {
                    // Nobody is there to correct a silent import: it stops with
                    // the message, which the import writes into its log.
                    if (!naTela) throw rtl::Exception(divergencia);
                    ui::MessageDlg(divergencia, ui::MsgDlgType::mtWarning, ui::mbOK);
                    foca(campoChave);
                    rtl::Abort();
                }
            } else {
                ui::MessageDlg("Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!",
                               ui::MsgDlgType::mtWarning, ui::mbOK);
                foca(campoChave);
                rtl::Abort();
            }
        } else if (db::Field* f = campo("CHAVE_ACESSO_NFE"); !modeloEletronico && f && !f->IsNull()) {
            // A key left from an earlier choice of model must not be saved with a document that
            // has none. The local chaveAcesso keeps the old text, but nothing below reads it.
            f->Clear();
        }
    }

    // 12
    {
        const double complemento = Numero(campo("NOTA_COMPLEMENTO"));
        const std::string serieComplemento = Texto(campo("SERIE_COMPLEMENTO"));
        // Number and series must both coincide to be refused: invoice 123/1 may complement 123/2,
        // but not 123/1.
        if (complemento == Numero(campo("NOTA_ENTRADA")) && serieComplemento == Texto(campo("SERIE")))
            Adverte("O N° da NF(" + rtl::FormatFloat("0", Numero(campo("NOTA_ENTRADA"))) + "/" + Texto(campo("SERIE")) +
                    ")" + " não pode ser igual ao N° da NF Complementar(" + rtl::FormatFloat("0", complemento) + "/" +
                    serieComplemento + ")");
    }

    // 13
    if (editor && editor->validar_emissao_compra(categoria)) {
        db::Query o("Data_Base");
        // Looks for one purchase order delivered on this invoice and issued after it. An order
        // with exactly the same issue date and time passes, as the comparison is strict.
        Abre(o,
             {" select 1 from korva_mat.v_ordem_compra_entregue o ", "  where o.sequencial_nota_entrada = :sequencial_nota ",
              "    and o.data_emissao > :emissao_nota "},
             {{"sequencial_nota", rtl::Variant(chave)}, {"emissao_nota", valor("DATA_EMISSAO")}});
        if (!o.IsEmpty())
            Recusa("ATENÇÃO: Há orden(s) de compra(s) com a emissão maior que a emissão da nota !",
                   ui::MsgDlgType::mtError);
    }

    // 14
    if (novo && temCategoria && devolucao == 1)
        if (db::Field* f = campo("ORIGEM")) f->SetAsString(Flag(cat, "IMPRIME_NOTA_DEVOLUCAO") == 1 ? "D" : "M");

    // 15: goods received at the gate before the invoice
    const bool exigeRecepcao = Flag(cat, "SOLICITA_NUMERO_RECEPCAO") == 1;
    // Returns are left out, and so are invoices without a category, whose flags would all read as
    // 0.
    if (vFluxoEntrada == "EN" && temCategoria && devolucao != 1) {
        TRetornoNFOrigem origem;
        origem.codigo_empresa = empresa;
        origem.sequencial_nota_entrada = chave;
        origem.Nota_Entrada = Numero(campo("NOTA_ENTRADA"));
        origem.Serie = Texto(campo("SERIE"));
        origem.Nota_Complemento = Numero(campo("NOTA_COMPLEMENTO"));
        origem.Serie_Complemento = Texto(campo("SERIE_COMPLEMENTO"));
        origem.devolucao = devolucao;
        origem.cod_cli_for = Numero(campo("CODIGO_FORNECEDOR"));
        // For a complement category the goods came with the origin invoice, so the reception is
        // sought under that one. The answer replaces the whole structure, hence the fields are
        // filled first, and the lookups below must take number, series and supplier from origem,
        // not from the header.
        if (Flag(cat, "NOTA_COMPLEMENTO") == 1) origem = BuscaNFOrigem(origem);
        // Receptions are stored by entity, so the supplier's code is first turned into its
        // ID_ENTIDADE.
        const rtl::Variant entidade = BuscaValorCampo("KORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "",
                                                      rtl::Variant(origem.cod_cli_for));
        db::Query r("Data_Base");
        Abre(r,
             {" SELECT r.id_recepcao_produto ", "   FROM korva_ven.recepcao_produto r ",
              "  WHERE r.numero_nota_entrada = :nota_entrada ", "    AND r.serie               = :serie ",
              "    AND r.id_entidade         = :id_entidade "},
             {{"nota_entrada", rtl::Variant(origem.Nota_Entrada)},
              {"serie", rtl::Variant(origem.Serie)},
              {"id_entidade", entidade}});
        const bool recebida = !r.IsEmpty();
        if (Texto(cat.FindField("ATUALIZA_ESTOQUE_ENTRADA")) == "S") {
            if (recebida && exigeRecepcao && Vazio(campo("ID_RECEPCAO_PRODUTO")))
                Recusa("Não existe recepção para esta nota. É necessário recepcionar a mercadoria.",
                       ui::MsgDlgType::mtError);
        } else if (recebida) {
            Recusa(
                "A categoria usada é do tipo \"não atualiza estoque entrada\", porém existe recepção para esta "
                "nota.\rNão é possível gravar a nota.",
                ui::MsgDlgType::mtError);
        }
    }

    // 16
    if (exigeRecepcao && Vazio(campo("ID_RECEPCAO_PRODUTO")))
        Recusa(
            "A categoria usada esta marcada que Solicita Recepção , porém não existe recepção para esta nota.\r"
            "Informe uma Recepção!",
            ui::MsgDlgType::mtError);

    // 17: one chart of accounts for commitments and ledger
    if (editor && editor->plano_contas_unificado == 1) {
        // Must come before the query is dereferenced, as the first call is what creates it. It
        // reopens the editor's own query, which afterwards stays on this header's account.
        editor->AbreContaContabil(valor("CODIGO_EMPENHO"));
        db::Query& conta = *editor->Q_ContaContabil;
        // The cost object must be active and linked to the account. An empty cost object finds no
        // row, so for such an account it is refused like a wrong one.
        if (Flag(conta, "possui_objeto_custo") >= 1) {
            db::Query o("Data_Base");
            Abre(o,
                 {"SELECT /*PRG #1754*/ 1 FROM KORVA_GER.OBJETO_CUSTO OC",
                  "  JOIN korva_fis.conta_contabil_objeto_custo CO ON CO.CODIGO_OBJETO_CUSTO = OC.CODIGO_OBJETO_CUSTO",
                  " WHERE OC.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo AND OC.ATIVO = 1",
                  "   AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil"},
                 {{"codigo_objeto_custo", valor("CODIGO_OBJETO_CUSTO")},
                  {"codigo_conta_contabil", conta.FieldByName("codigo_conta_contabil").Value()}});
            if (o.IsEmpty())
                Recusa("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ",
                       ui::MsgDlgType::mtError);
        }
        // Here the header is corrected, not refused: an account without cost centre drops the cost
        // object. If the account query found nothing, the flag reads 0 and the cost object goes
        // too.
        if (Flag(conta, "possui_centro_custo") == 0)
            if (db::Field* f = campo("CODIGO_OBJETO_CUSTO"); f && !f->IsNull()) f->Clear();
        if (!Vazio(campo("CODIGO_EMPENHO"))) {
            db::Query e("Data_Base");
            // The account must pass all of these: active, of financial type 1, belonging to the
            // company or to one of its branches, and without child accounts. An account that
            // merely groups others is thus refused even if it is active.
            Abre(e,
                 {"SELECT /*PRG #1754*/ 1 FROM KORVA_GER.EMPENHO E",
                  "  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO",
                  " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1",
                  "   AND (C.CODIGO_EMPRESA = :codigo_empresa",
                  "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F",
                  "                                 WHERE F.CODIGO_EMPRESA = :codigo_empresa))",
                  "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CONTA, C.CODIGO_EMPRESA) = 0"},
                 {{"codigo_empenho", valor("CODIGO_EMPENHO")}, {"codigo_empresa", rtl::Variant(empresa)}});
            if (e.IsEmpty())
                Recusa(
                    "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
                    "necessário configurá-la no cadastro de Plano de Contas! ",
                    ui::MsgDlgType::mtError);
        }
    }

    // 18: a complement return needs its origin invoice when it is closed
    if (fechando && Flag(cat, "NOTA_COMPLEMENTO") == 1 && devolucao == 1) {
        // The origin must match in number, series and party together. As this runs just at
        // closing, the complement can be saved as a draft before its origin has been entered.
        db::Query o("Data_Base");
        Abre(o,
             {"SELECT /*PRG #1754*/ 1 FROM KORVA_MAT.NOTA_ENTRADA",
              " WHERE NOTA_ENTRADA = :nota_complemento AND SERIE = :serie_complemento",
              "   AND NVL(CODIGO_CLIENTE, CODIGO_FORNECEDOR) = :codigo_cliente"},
             {{"nota_complemento", valor("NOTA_COMPLEMENTO")},
              {"serie_complemento", valor("SERIE_COMPLEMENTO")},
              {"codigo_cliente", valor("CODIGO_CLIENTE")}});
        if (o.IsEmpty())
            Adverte("A categoria Informada (" + Texto(campo("NOME_CATEGORIA")) +
                    ") é do tipo \"Nota de Complemento\" e necessita da NF de Origem. " + "\r" + "A NF informada (" +
                    rtl::FormatFloat("0", Numero(campo("NOTA_COMPLEMENTO"))) + "-" + Texto(campo("SERIE_COMPLEMENTO")) +
                    ") não existe.");
    }

    // 20
    if (editor && editor->retornaSituacaoNfe(chave) == "C" && Texto(campo("SITUACAO")) != "C")
        campo("SITUACAO")->SetAsString("C");

    // 22
    if (editor && Flag(cat, "EXIGE_ORDEM_COMPRA_ANIMAIS") == 1 && editor->valida_ordem_compra_animais &&
        (!editor->qryOrdCompAnimais->Active() || editor->qryOrdCompAnimais->IsEmpty()))
        Recusa("A Categoria informada exige que seja informada ao menos uma ordem de compra de animais!!",
               ui::MsgDlgType::mtError);

    // 23
    if (Numero(campo("VALOR_TOTAL")) < 0)
        Recusa("O valor total não pode ser negativo! Por favor, verifique se já foi informado o valor total dos "
               "Produtos ou dos Serviços ou se o valor do desconto não está deixando o total da nota com valor "
               "Negativo!",
               ui::MsgDlgType::mtWarning);

    // 24: the invoice stamp of the Paraguayan companies
    if (Q_ConfigKorva->Active() && Q_ConfigKorva->FindField("CODIGO_PAIS_EMPRESA") &&
        Q_ConfigKorva->FieldByName("CODIGO_PAIS_EMPRESA").AsInteger() == 5860 && !Vazio(campo("NUMERO_TIMBRADO"))) {
        // The first half finds the stamp under the header's supplier; the second is for a header
        // with a client, and goes through the entity to the supplier record of the same party. The
        // final ORDER BY sorts both halves together by validity, so the first row, the one used,
        // has the earliest date.
        db::Query t("Data_Base");
        Abre(t,
             {"SELECT /*PRG #1754*/ ct.id_controle_timbrado, ct.data_validade FROM korva_fis.controle_timbrado ct",
              " WHERE ct.codigo_fornecedor = :codigo_fornecedor AND ct.numero_timbrado = :numero_timbrado",
              "UNION",
              "SELECT ct.id_controle_timbrado, ct.data_validade FROM korva_fis.controle_timbrado ct,",
              "       korva_mat.fornecedor f, korva_fin.cliente cc",
              " WHERE ct.codigo_fornecedor = f.codigo_fornecedor AND f.id_entidade = cc.id_entidade",
              "   AND cc.codigo_cliente = :codigo_cliente AND ct.numero_timbrado = :numero_timbrado",
              " ORDER BY 2"},
             {{"codigo_fornecedor", valor("CODIGO_FORNECEDOR")},
              {"numero_timbrado", valor("NUMERO_TIMBRADO")},
              {"codigo_cliente", valor("CODIGO_CLIENTE")}});
        if (t.IsEmpty())
            Recusa("Número Timbrado inválido ou não cadastrado! Por favor, verifique!", ui::MsgDlgType::mtError);
        // Reached with a row in hand, since the refusal above does not come back. The header keeps
        // the link to the stamp's record and, where it has the column, a copy of its validity.
        campo("ID_CONTROLE_TIMBRADO")->SetValue(t.FieldByName("id_controle_timbrado").Value());
        if (db::Field* f = campo("DATA_VALIDADE")) f->SetValue(t.FieldByName("data_validade").Value());
    }

    // 25
    if (editor && editor->contrato_despesa == 1 && !Vazio(campo("ID_CONTRATO")) && !Vazio(campo("VENCIMENTO_PARCELA")) &&
        campo("VENCIMENTO_PARCELA")->AsDateTime() < Numero(campo("DATA_ENTRADA")))
        Recusa(
            "Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do "
            "contrato!",
            ui::MsgDlgType::mtError);

    // 26
    {
        db::Query p("Data_Base");
        // A category that does not use permissions is open to all; one that does needs a row for
        // the current user. USER is the database login of the session, so the right follows that
        // login, compared without regard to case. An empty category is sought as -1 and, with no
        // such row, is refused here.
        Abre(p,
             {"SELECT /*PRG #1754*/ C.POSSUI_RECEPCAO_FISICA FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C",
              " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada AND NVL(C.ATIVA, 0) = 1",
              "   AND (NVL(C.UTILIZA_PERMISSAO_USUARIO, 0) = 0",
              "        OR EXISTS (SELECT 1 FROM KORVA_MAT.CATEGORIA_ENTRADA_USUARIO CU",
              "                    WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA",
              "                      AND UPPER(CU.USUARIO) = UPPER(USER)))"},
             {{"sequencial_categoria_entrada", categoria.IsNullOrEmpty() ? rtl::Variant(-1) : categoria}});
        if (p.IsEmpty())
            Recusa("Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!",
                   ui::MsgDlgType::mtError);

        // 27
        if (aberta) {
            // Read from the permission query, which is why check 27 sits inside the block of check
            // 26.
            if (Flag(p, "POSSUI_RECEPCAO_FISICA") == 1) {
                db::Query r("Data_Base");
                Abre(r,
                     {"SELECT /*PRG #1754*/ R.ID_RECEPCAO_PRODUTO, R.DATA_RECEPCAO",
                      "  FROM KORVA_VEN.RECEPCAO_PRODUTO R, KORVA_VEN.ENTIDADE E",
                      " WHERE R.NUMERO_NOTA_ENTRADA = :nota_entrada AND R.SERIE = :serie",
                      "   AND R.CODIGO_EMPRESA = :codigo_empresa AND E.ID_ENTIDADE = R.ID_ENTIDADE",
                      "   AND E.CODIGO_ENTIDADE = :codigo_fornecedor AND R.TIPO_DOCUMENTO = 'N'"},
                     {{"nota_entrada", valor("NOTA_ENTRADA")},
                      {"serie", valor("SERIE")},
                      {"codigo_empresa", rtl::Variant(empresa)},
                      {"codigo_fornecedor", valor("CODIGO_FORNECEDOR")}});
                const db::Field* dataRecepcao = r.FindField("DATA_RECEPCAO");
                // The order of the tests matters: the date is looked at after a row is known to
                // exist. DateOf drops the time, so goods received on 10/03 at 14:30 agree with an
                // entry date of 10/03. An invoice without a reception passes.
                if (!r.IsEmpty() && !dataRecepcao->IsNull() &&
                    rtl::DateOf(dataRecepcao->AsDateTime()) != rtl::DateOf(Numero(campo("DATA_ENTRADA")))) {
                    const std::string recepcao = rtl::FormatFloat("0", r.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
                    const std::string dia = rtl::FormatDateTime("dd/mm/yyyy", dataRecepcao->AsDateTime());
                    // Moving the entry date cannot mend an invoice issued after its goods arrived,
                    // so this is refused before the question is put. With reception on 10/03 and
                    // entry on 12/03, an issue date of 11/03 is refused, while 09/03 leads to the
                    // question.
                    if (Numero(campo("DATA_EMISSAO")) > dataRecepcao->AsDateTime())
                        Recusa("Atenção! Existem problemas com a Data Emissão e Entrada da Nota. A Data Emissão da Nota "
                               "está maior que a Data da Recepção Física das mercadorias! Recepção Física no. " +
                                   recepcao + " feita na data: " + dia + "! Verifique!",
                               ui::MsgDlgType::mtWarning);
                    // Keeping the differing date is not an option: Yes moves it to the reception's
                    // date, and any other answer stops the save.
                    if (ui::MessageDlg("Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das "
                                       "mercadorias! Recepção Física no. " +
                                           recepcao + " feita na data: " + dia +
                                           "! Deseja atualizar a Data Entrada da Nota? (S/N)",
                                       ui::MsgDlgType::mtInformation, ui::mbYesNo) != ui::mrYes)
                        rtl::Abort();
                    campo("DATA_ENTRADA")->SetAsDateTime(dataRecepcao->AsDateTime());
                }
            }
            const std::string modelo = Texto(campo("CODIGO_MODELO_DOCUMENTO"));
            // Asked until the invoice is stored as closed, and so also in the save that closes it.
            // Later saves of a closed one are not held up by the two freight fields.
            if ((modelo == "57" || modelo == "63" || modelo == "67") && (novo || situacaoAnterior != "F")) {
                if (Vazio(campo("ORIGEM_FRETE")))
                    Recusa(
                        "Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município "
                        "Origem. Por favor, verifique!",
                        ui::MsgDlgType::mtError);
                if (Vazio(campo("DESTINO_FRETE")))
                    Recusa(
                        "Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município "
                        "Destino. Por favor, verifique!",
                        ui::MsgDlgType::mtError);
            }
        }
    }

    // 28: closing an invoice of equipment
    if (fechando && !novo) {
        // A new invoice is left out because its items are not in the tables yet. The category
        // comes from the stored invoice, not from the open category query, which follows the
        // header being edited.
        db::Query e("Data_Base");
        Abre(e,
             {"SELECT /*PRG #1754*/ NVL(C.INFORMAR_EQUIPAMENTO, 0) INFORMAR_EQUIPAMENTO",
              "  FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_MAT.CATEGORIA_NOTA_ENTRADA C",
              " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
              "   AND N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"},
             {{"sequencial_nota_entrada", rtl::Variant(chave)}});
        if (Flag(e, "INFORMAR_EQUIPAMENTO") == 1) {
            db::Query b("Data_Base");
            // One distribution line with no asset, NULL or 0, is enough to keep the invoice from
            // closing.
            Abre(b,
                 {"SELECT /*PRG #1754*/ 1 FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O, KORVA_MAT.ITEM_ENTRADA I",
                  " WHERE O.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA",
                  "   AND I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NVL(O.ID_BEM, 0) = 0"},
                 {{"sequencial_nota_entrada", rtl::Variant(chave)}});
            if (!b.IsEmpty())
                Recusa("Atenção! Na Distribuição Financeira, o Patrimônio não foi informado!\r\nPor favor, verifique!",
                       ui::MsgDlgType::mtError);
            db::Query c("Data_Base");
            // Fuel is recognised by the company's fleet parameters: the material's group and
            // family must both match. Such a line needs quantity and mileage together, so a
            // quantity of 40 with KM_ATUAL at 0 is refused.
            Abre(c,
                 {"SELECT /*PRG #1754*/ O.QUANTIDADE_COMBUSTIVEL, O.KM_ATUAL",
                  "  FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O, KORVA_MAT.ITEM_ENTRADA I, KORVA_MAT.MATERIAL M,",
                  "       KORVA_MAT.NOTA_ENTRADA N, KORVA_FRO.PARAMETRO_EMPRESA P",
                  " WHERE O.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA",
                  "   AND I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
                  "   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
                  "   AND N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
                  "   AND P.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
                  "   AND M.CODIGO_GRUPO = P.CODIGO_GRUPO_COMBUSTIVEL AND M.CODIGO_FAMILIA ="
                  " P.CODIGO_FAMILIA_COMBUSTIVEL",
                  "   AND (NVL(O.QUANTIDADE_COMBUSTIVEL, 0) = 0 OR NVL(O.KM_ATUAL, 0) = 0)"},
                 {{"sequencial_nota_entrada", rtl::Variant(chave)}});
            if (!c.IsEmpty())
                Recusa(
                    "Atenção! Na Distribuição Financeira, Favor informar em Frotas - Quantidade e KM Atual !\r\n"
                    "Por favor, verifique!",
                    ui::MsgDlgType::mtError);
        }
    }

    // 19 and 21: the company's own number, last. The company's parameter row
    // is locked for the number only: the save commits right after this gate,
    // with no question in between, and no other table waits for it.
    if (novo && temCategoria && Flag(cat, "IMPRIME_NOTA") == 1 && editor) {
        // ORIGEM "D" is the value check 14 gives to a new return whose category prints its own
        // return invoice, so this depends on that step having run. In other cases the number is
        // taken without this lock.
        if (utiliza_nfe == 1 && tipo_ambiente == 1 && Texto(campo("ORIGEM")) == "D") {
            db::Query trava("Data_Base");
            // The lock belongs to the transaction, not to the query: it outlives trava, which is
            // gone at the end of this block, and ends with the commit or rollback. A second
            // session doing the same for this company waits here until then.
            Abre(trava,
                 {"SELECT /*PRG #1753*/ CODIGO_EMPRESA FROM KORVA_VEN.PARAMETROS",
                  " WHERE CODIGO_EMPRESA = :codigo_empresa FOR UPDATE"},
                 {{"codigo_empresa", rtl::Variant(empresa)}});
        }
        // The order of the tests is a priority: a rural producer's return takes its number as
        // "NEP", not as "DS".
        const std::string tipo = editor->vNFE_Produtor_Rural == 1 ? "NEP" : devolucao == 1 ? "DS" : "NE";
        // Replaces whatever number the header held. A check added below this line would refuse or
        // ask with a number already taken and the row still locked, so new checks belong above the
        // lock.
        campo("NOTA_ENTRADA")->SetAsFloat(editor->NumeroNFe(empresa, tipo));
    }
}

// ---------------------------------------------------------------- what the gate reads of the editor

std::string TF_Nota_Entrada_Detalhe_Novo::retornaSituacaoNfe(double sequencialNotaEntrada) {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ N.SITUACAO FROM KORVA_NFE.NOTA_FISCAL N, KORVA_MAT.NOTA_ENTRADA NF\n"
        " WHERE N.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND NF.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
        {{"sequencial_nota_entrada", sequencialNotaEntrada}});
    // An invoice with no electronic counterpart, or one without a situation, answers "D". Check 20
    // reacts to "C" alone, so these leave the header's situation as it is.
    return q->IsEmpty() || q->FieldByName("SITUACAO").IsNull() ? std::string("D") : q->FieldByName("SITUACAO").AsString();
}

// An empty category answers no without a lookup, and a NULL flag counts as no, so check 13 runs
// just for categories that ask for it with 1.
bool TF_Nota_Entrada_Detalhe_Novo::validar_emissao_compra(const rtl::Variant& categoria) {
    if (categoria.IsNullOrEmpty()) return false;
    const rtl::Variant v = BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "VALIDAR_EMISSAO_ORDEM_COMPRA",
                                           "SEQUENCIAL_CATEGORIA_ENTRADA", "", categoria);
    return !v.IsNullOrEmpty() && v.AsInteger() == 1;
}

void TF_Nota_Entrada_Detalhe_Novo::AbreContaContabil(const rtl::Variant& codigoEmpenho) {
    // The query is built on first use and kept; later calls change its binds and leave the text
    // alone.
    if (!Q_ContaContabil) {
        Q_ContaContabil = CriaConsulta(this, "Q_ContaContabil");
        Q_ContaContabil->SQL.SetText(kSqlContaContabilEmpenho);
    }
    // An open query would go on showing the previous account, so it is closed before the new binds
    // are set. The company comes from the editor's main table, which must therefore be on the
    // invoice in question.
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName("codigo_empenho").SetValue(codigoEmpenho);
    Q_ContaContabil->ParamByName("codigo_empresa").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
    Q_ContaContabil->Open();
}

}  // namespace korva
