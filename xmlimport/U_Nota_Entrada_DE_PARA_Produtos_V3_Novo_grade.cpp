// Editing the mapping grid: what runs whenever a row's field is written, by
// the clerk or by the grid build — the checks of the "Para" codes against the
// company's tax tables, the rate columns locked by taxation type, the
// material handling (description, units, factor, quantities, warehouse,
// direct application), the remittance note, the lookup buttons, and the
// checks the save calls per row.
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_campos.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_leituras.h"

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Lookup by name that never fails: a closed or empty dataset, an unknown field (FindField gives
// nullptr) and a null all come back as the empty string. Callers therefore treat blank and absent
// alike and test only empty().
std::string Texto(db::Dataset& d, const char* campo) {
    db::Field* f = d.Active() && !d.IsEmpty() ? d.FindField(campo) : nullptr;
    return f && !f->IsNull() ? rtl::Trim(f->AsString()) : std::string();
}

// A field of the row being written (its dataset is editing it), trimmed.
std::string Texto(const db::Field& f) { return f.IsNull() ? std::string() : rtl::Trim(f.AsString()); }

// The first row of a statement with its binds; an empty query when none.
// While the grid is built (`leituras`), the row the same statement gave
// before, or its reading beforehand.
// A statement of a literal text is kept by the literal's place.
struct Consulta {
    using Parametros = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Parametros;
    std::optional<db::Query> q;  // made only when the store is read
    // There are two levels here. A null pointer means no stored reading, so q holds the answer; a
    // pointer to an empty Lida means the statement was read and gave no row. The reading belongs
    // to the store, not to this object, so the store's entry must outlive the Consulta.
    const leituras_montagem::Lida* lida = nullptr;
    // This form takes statements assembled at run time, whose key is made from the text itself.
    // Outside the grid build there is no store, so no key is computed and an empty one is passed
    // that Abre never looks at.
    Consulta(leituras_montagem::Leituras* leituras, const std::string& sql, const Parametros& binds) {
        Abre(leituras, leituras ? leituras_montagem::Chave(sql, binds) : std::string(), sql, binds);
    }
    Consulta(leituras_montagem::Leituras* leituras, const char* sql, const Parametros& binds) {
        Abre(leituras, leituras ? leituras_montagem::ChaveDe(sql, binds) : std::string(), sql, binds);
    }
    // The binds are copied only when the store is read.
    Consulta(leituras_montagem::Leituras* leituras, const char* sql,
             std::initializer_list<leituras_montagem::BindChave> binds) {
        // A hit ends the constructor with q still unmade, which is fine because Vazia() and
        // operator[] look at lida first. On a miss the binds are copied into a Parametros and Abre
        // takes over, storing the row under the ChaveDe key of the same text and binds.
        if (leituras && (lida = leituras->Acha(sql, binds))) return;
        Parametros p;
        for (const auto& [nome, valor] : binds) p.emplace_back(std::string(nome), valor);
        Abre(leituras, leituras ? leituras_montagem::ChaveDe(sql, binds) : std::string(), sql, p);
    }
    bool Vazia() const { return lida ? !lida->has_value() : q->IsEmpty(); }
    // Call it only after Vazia() has returned false: with a stored reading the optional is
    // dereferenced unchecked, and an empty one holds no row to take a value from.
    rtl::Variant operator[](const char* campo) {
        return lida ? leituras_montagem::Valor(**lida, campo) : q->FieldByName(campo).Value();
    }

private:
    void Abre(leituras_montagem::Leituras* leituras, const std::string& chave, const std::string& sql,
              const Parametros& binds) {
        if (leituras && (lida = leituras->Acha(chave))) return;
        q.emplace("Data_Base");
        q->SQL.SetText(sql);
        TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaParametros(*q, binds);
        q->Open();
        // From here the stored copy answers even for the statement just opened, so a first reading
        // and a repeated one go through the same Valor call.
        if (leituras) lida = &leituras->Guarda(chave, *q);
    }
};

// A row's material by the text of its code: its number, and while the grid
// is built what was read of it beforehand (nullptr when it was not).
const leituras_montagem::Material* MaterialDe(leituras_montagem::Leituras* leituras, const std::string& texto,
                                              double& codigo) {
    // The number must reach codigo even when nullptr is returned: AtualizaFatorConversao goes on
    // to use it to look the factor up by another way when the material was not read beforehand.
    if (leituras) return leituras->MaterialLido(texto, codigo);
    codigo = ConverteTextoValor(texto, 0);
    return nullptr;
}

// A value's text: the value's own when it is a text, else made in `guarda`.
const std::string& TextoDoValor(const rtl::Variant& v, std::string& guarda) {
    // The result refers either to v's own text or to guarda, so it is good only while both are
    // unchanged. rxmDataProdutoChange passes the same guarda for the name and then the units, and
    // so must finish with the name before it asks for the next text.
    if (v.Type() == rtl::VarType::String) return v.TextRef();
    return guarda = v.AsString();
}

// Only a row in browse state is switched to editing. A row being appended stays in insert state,
// which rxmDataProdutoChange relies on to recognise a row of the grid build.
void Edita(db::Dataset& d) {
    if (d.State() == db::dsBrowse) d.Edit();
}
// Posting runs the BeforePost check, so a row with a material and no factor stops here with an
// exception. With nothing being edited the call does nothing, so it may follow a step that has
// already stored the row.
void GravaLinha(db::Dataset& d) {
    if (d.Editing()) d.Post();
}

using mapeamento_xml::Recusa;

// The row's factor of conversion for the material's unit (in capitals); a
// unit without one clears it and stops with both named.
void EscreveFator(db::MemTable& d, db::Field& campo, const rtl::Variant& fator, const std::string& material,
                  const std::string& unidade, bool grava) {
    // The old factor is cleared before the exception, otherwise the row would keep the factor of
    // its previous unit. The row is left in editing and BeforePost then refuses to store it while
    // it has a material. Clearing also fires the factor's OnChange, which returns at once on a
    // null and leaves the quantities as they were.
    if (fator.IsNullOrEmpty()) {
        Edita(d);
        campo.Clear();
        throw rtl::Exception("Não existe \"Fator de conversão\" cadastrado para o material \"" + material +
                             "\" e unidade de medida \"" + unidade + "\".");
    }
    Edita(d);
    // Writing the factor fires RxMemoryDataFatorConversaoChange, which recomputes the quantities,
    // so they are already in the row when it is posted below.
    campo.SetValue(fator);
    if (grava) GravaLinha(d);
}

}  // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaEventosCampos() {
    db::MemTable& d = *RxMemoryData;
    // The field references are gathered before any handler is attached, because the handlers reach
    // the row through linha_ and would dereference a null pointer if a field were written earlier.
    linha_ = std::make_unique<CamposLinhaMapeamento>(d);
    // ProdutoPara has both events, and validation runs before the change event. The direct
    // application flag set from the material by the first is therefore decided again by the
    // second, which also takes the linked purchase orders into account.
    d.FieldByName("ProdutoPara").OnValidate = [this](db::Field& f) { RxMemoryDataProdutoParaValidate(f); };
    d.FieldByName("ProdutoPara").OnChange = [this](db::Field&) { rxmDataProdutoChange(); };
    d.FieldByName("CfopPara").OnValidate = [this](db::Field& f) { RxMemoryDataCfopParaValidate(f); };
    d.FieldByName("IcmsPara").OnValidate = [this](db::Field& f) { RxMemoryDataIcmsParaValidate(f); };
    d.FieldByName("IcmsPara").OnChange = [this](db::Field& f) { RxMemoryDataIcmsParaChange(f); };
    d.FieldByName("IpiPara").OnValidate = [this](db::Field& f) { RxMemoryDataIpiParaValidate(f); };
    d.FieldByName("IpiPara").OnChange = [this](db::Field& f) { RxMemoryDataIpiParaChange(f); };
    d.FieldByName("CofinsPara").OnValidate = [this](db::Field& f) { RxMemoryDataCofinsParaValidate(f); };
    d.FieldByName("CofinsPara").OnChange = [this](db::Field& f) { RxMemoryDataCofinsParaChange(f); };
    d.FieldByName("UnidadeMaterial").OnValidate = [this](db::Field& f) { RxMemoryDataUnidadeMaterialValidate(f); };
    d.FieldByName("FatorConversao").OnChange = [this](db::Field&) { RxMemoryDataFatorConversaoChange(); };
    d.FieldByName("NotaRemessa").OnValidate = [this](db::Field& f) { RxMemoryDataNotaRemessaValidate(f); };
    // A new row starts with zeros in these rates and FCP amounts instead of nulls. FatorConversao
    // is deliberately absent from the list: it must stay null until a factor is found, since
    // BeforePost tells a missing factor by its null.
    d.OnNewRecord = [this](db::Dataset&) {
        const CamposLinhaMapeamento& l = *linha_;
        for (db::Field* f : {&l.AliquotaIPI, &l.AliquotaPis, &l.AliquotaCofins, &l.AliquotaIcms, &l.AliquotaIcmsST,
                             &l.BASE_CALCULO_FCP_ST, &l.ALIQUOTA_CALCULO_FCP_ST, &l.VALOR_FCP_ST,
                             &l.BASE_CALCULO_FCP_ST_RET, &l.ALIQUOTA_CALCULO_FCP_ST_RET, &l.VALOR_FCP_ST_RET})
            f->SetAsFloat(0);
    };
    // Last guard on each stored row: a null factor is accepted only while the row has no material.
    // That is why AtualizaMateriaisGrid can post a row right after clearing its material.
    d.BeforePost = [this](db::Dataset&) {
        if (!linha_->FatorConversao.IsNull()) return;
        const std::string material = Texto(linha_->ProdutoPara);
        if (!material.empty())
            throw rtl::Exception("Não existe \"Fator de conversão\" cadastrado para o material \"" + material + "\".");
    };
    for (const char* c : {"AliquotaIcms", "AliquotaIPI", "ALIQUOTA_CALCULO_FCP_ST", "ALIQUOTA_CALCULO_FCP_ST_RET"})
        d.FieldByName(c).DisplayFormat = ",00.00";
    // The flag marks a stretch of the field list, both ends included: it is raised before the
    // format is applied and lowered after. The result depends on the order of the fields, so a
    // Float field placed between BASE_CALCULO_IBS_CBS and VALOR_CBS_GOV takes this format, and one
    // placed outside does not.
    bool ibs = false;
    for (db::Field* f : d.FieldList()) {
        if (f->FieldName() == "BASE_CALCULO_IBS_CBS") ibs = true;
        if (ibs && f->DataType() == db::FieldType::Float) f->DisplayFormat = ",00.00";
        if (f->FieldName() == "VALOR_CBS_GOV") ibs = false;
    }
    for (const char* c : {"AliquotaPis", "AliquotaCofins"}) d.FieldByName(c).DisplayFormat = ",00.0000";
    d.FieldByName("FatorConversao").DisplayFormat = ",0.00000";
}

// ---------------------------------------------------------------- "Para" checks

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIcmsParaValidate(db::Field& f) {
    const std::string v = f.IsNull() ? std::string() : rtl::Trim(f.AsString());
    // A blank code is accepted, since a row may still be unmapped, and with Confere off no code is
    // checked at all. The IPI, PIS/Cofins and CFOP validations open with the same test.
    if (!Confere || v.empty()) return;
    // Both sides are compared as numbers, so leading zeros do not matter: a typed 40 matches a
    // stored 040.
    Consulta c(leituras_.get(), "SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = :C",
               {{"C", rtl::Variant(ConverteTextoValor(v, -1))}});
    if (c.Vazia()) Recusa("ICMS inválido.", "ICMS");
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIpiParaValidate(db::Field& f) {
    const std::string v = f.IsNull() ? std::string() : rtl::Trim(f.AsString());
    if (!Confere || v.empty()) return;
    if (!ExisteIpi(v)) Recusa("IPI inválido.", "IPI");
}

// The code is padded to three digits and then compared as a number: 5 is bound as 005 and matches
// a stored 05 or 5. Typing 5 or 05 thus gives the same bind. Only codes with OPERACAO 'E' count,
// so a code that exists solely for another operation is not found.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ExisteIpi(const std::string& Codigo) {
    Consulta c(leituras_.get(), "SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE OPERACAO = 'E'\n"
               "   AND TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = TO_NUMBER(:C)",
               {{"C", rtl::Variant(rtl::PadLeft(Codigo, 3, '0'))}});
    return !c.Vazia();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataCofinsParaValidate(db::Field& f) {
    const std::string v = f.IsNull() ? std::string() : rtl::Trim(f.AsString());
    if (!Confere || v.empty()) return;
    Consulta c(leituras_.get(), "SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'E'\n"
               "   AND TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = :C",
               {{"C", rtl::Variant(ConverteTextoValor(v, -1))}});
    if (c.Vazia()) Recusa("PIS/Cofins inválido.", "PIS/Cofins");
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataCfopParaValidate(db::Field& f) {
    const std::string v = f.IsNull() ? std::string() : rtl::Trim(f.AsString());
    if (!Confere || v.empty()) return;
    // Must come before ExisteRegraNFE and the rule's statement and binds are read below. When
    // there is a rule its list of CFOPs replaces the general one entirely, so the interstate
    // condition is not added to it.
    MontaRegraCfopPara(0);
    std::string sql;
    Parametros binds;
    if (ExisteRegraNFE) {
        sql = SQLRegraCFOPNFE;
        binds = BindsRegraCFOPNFE;
    } else {
        sql = "SELECT CODIGO_NATUREZA_OPERACAO FROM KORVA_MAT.NATUREZA_OPERACAO WHERE OPERACAO = 'E'";
        // Without the interstate permission the list is narrowed to one TIPO_NATUREZA: DE when
        // supplier and company share the state, FE otherwise. MAX keeps the subquery to a single
        // value when several suppliers match the CNPJ. When none matches it gives null, the
        // comparison is not true and FE applies.
        if (!PermiteInterestadual()) {
            sql += " AND TIPO_NATUREZA = CASE WHEN (SELECT MAX(F.UF) FROM KORVA_MAT.FORNECEDOR F\n"
                   "                                 WHERE KORVA.SO_NUMERO(F.CGC) = KORVA.SO_NUMERO(:CNPJ)) =\n"
                   "                               (SELECT E.UF FROM KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :EMPRESA)\n"
                   "                          THEN 'DE' ELSE 'FE' END";
            // The binds are filled only together with the clause that names them; the unrestricted
            // statement has no parameters.
            binds = {{"CNPJ", rtl::Variant(CNPJEmitente)}, {"EMPRESA", rtl::Variant(CodigoEmpresa)}};
        }
    }
    const double codigo = ConverteTextoValor(v, -1);
    auto procura = [&] {
        // The list's first column is the code, whatever its heading.
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        LigaParametros(q, binds);
        q.Open();
        bool achou = false;
        // The code is compared here and not in the SQL, since a rule's statement is free to name
        // its first column as it likes. The walk stops at the first match.
        for (q.First(); !q.Eof() && !achou; q.Next()) achou = q.Fields(0).AsFloat() == codigo;
        return achou;
    };
    bool consta = false;
    if (leituras_) {
        Parametros chave = binds;
        // The statement does not mention the code being checked, so the code has to be part of the
        // key; without it the answer for the first CFOP would serve for all later ones. The
        // control character keeps the name apart from real bind names, and the addition goes to a
        // copy because procura still binds the unchanged list.
        chave.emplace_back("\x1f" "CODIGO", rtl::Variant(codigo));
        consta = leituras_->Le(leituras_montagem::Chave(sql, chave), [&] {
                     // The stored reading works as a yes or no: a Lida holding an empty Linha
                     // means the code is on the list, a Lida without value means it is not. Nobody
                     // reads columns from it.
                     return procura() ? leituras_montagem::Lida(leituras_montagem::Linha{}) : leituras_montagem::Lida();
                 }).has_value();
    } else {
        consta = procura();
    }
    if (consta) return;
    // Tried first because it throws with a message naming the expected first digit. If it returns,
    // the digit is right or nothing is required of it, and the general message below is given.
    VerificaEscopoCFOPPara(v);
    // A batch import has nobody to answer a dialog, so it gets an exception with the text.
    // Otherwise the clerk sees the warning and Abort then stops the write.
    if (vImportacaoMultiCte) throw rtl::Exception("CFOP Inválido, ou não cadastrado!");
    ui::MessageDlg("CFOP Inválido, ou não cadastrado!", ui::MsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::VerificaEscopoCFOPPara(const std::string& CfopParaInformado) {
    const std::string para = CfopParaInformado.empty() ? Texto(*RxMemoryData, "CfopPara") : CfopParaInformado;
    const std::string de = Texto(*RxMemoryData, "CfopDe");
    // The code is turned into a number and formatted before its first character is taken, so
    // leading zeros do not count: 06102 and 6102 both give '6'. An empty code gives '\0'.
    auto primeiro = [](const std::string& c) {
        return c.empty() ? '\0' : rtl::FormatFloat("0", ConverteTextoValor(c, 0))[0];
    };
    // '\0' stands for no requirement. It remains when CfopEntradaExigido returns it for the
    // document's CFOP, and the code is then accepted as it is.
    char exigido = '\0';
    if (TipoDocumentoXML == "NFe") {
        exigido = mapeamento_xml::CfopEntradaExigido(primeiro(de));
    } else {
        // For documents other than an NFe the required digit comes from the two states, not from
        // the document's CFOP. With UF and UfDestinatario both SP the digit is 1, so 2353 is
        // refused and 1353 passes. The interstate permission lifts this requirement, but not the
        // one for an NFe.
        if (PermiteInterestadual()) return;
        exigido = UF == UfDestinatario ? '1' : '2';
    }
    if (!exigido || primeiro(para) == exigido) return;
    throw rtl::Exception(NumeroNota + " - " + mapeamento_xml::TextoEscopoCFOP(para, exigido));
}

// ---------------------------------------------------------------- rate columns

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIcmsParaChange(db::Field& f) {
    ui::GridColumn* col = ColunaMapeamento("AliquotaIcms");
    // For an NFe the rate already in the row stays as it is and its column is locked; the taxation
    // type is not even looked up.
    if (TipoDocumentoXML == "NFe") {
        col->Editing = false;
        return;
    }
    Consulta c(leituras_.get(), "SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = :C",
               {{"C", rtl::Variant(ConverteTextoValor(f.AsString(), -1))}});
    // Only type 1 opens the column. A code that is not found counts as not taxed, and the
    // emptiness test must stay first because the column cannot be read without a row. An untaxed
    // code also zeroes the rate, so no earlier value stays behind a locked column.
    const bool tributado = !c.Vazia() && rtl::Trim(c["CODIGO_TIPO_TRIBUTACAO"].AsString()) == "1";
    if (!tributado) linha_->AliquotaIcms.SetAsFloat(0);
    col->Editing = tributado;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIpiParaChange(db::Field& f) {
    // With the checks off neither the rate nor the column's lock is touched, unlike the ICMS and
    // PIS/Cofins handlers, which do not look at Confere.
    if (!Confere) return;
    const std::string v = f.IsNull() ? std::string() : rtl::Trim(f.AsString());
    if (!v.empty() && !ExisteIpi(v)) throw rtl::Exception("IPI inválido.");
    ui::GridColumn* col = ColunaMapeamento("AliquotaIPI");
    if (TipoDocumentoXML == "NFe") {
        col->Editing = false;
        return;
    }
    Consulta c(leituras_.get(), "SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE OPERACAO = 'E'\n"
               "   AND TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = TO_NUMBER(:C)",
               {{"C", rtl::Variant(rtl::PadLeft(v, 3, '0'))}});
    const bool tributado = !c.Vazia() && rtl::Trim(c["CODIGO_TIPO_TRIBUTACAO"].AsString()) == "1";
    if (!tributado) linha_->AliquotaIPI.SetAsFloat(0);
    col->Editing = tributado;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataCofinsParaChange(db::Field& f) {
    const CamposLinhaMapeamento& l = *linha_;
    const std::string v = f.IsNull() ? std::string() : rtl::Trim(f.AsString());
    // The non-cumulative rate is preferred, then the cumulative one. With neither, a type other
    // than 1 gives 0, while type 1 gives null, and the loop below then leaves the row's own rate
    // alone.
    Consulta c(leituras_.get(), "SELECT CODIGO_TIPO_TRIBUTACAO,\n"
               "       NVL(ALIQ_PIS_NAO_CUMULATIVO, NVL(ALIQ_PIS_CUMULATIVO,\n"
               "           CASE WHEN CODIGO_TIPO_TRIBUTACAO <> 1 THEN 0 END)) ALIQ_PIS,\n"
               "       NVL(ALIQ_COFINS_NAO_CUMULATIVO, NVL(ALIQ_COFINS_CUMULATIVO,\n"
               "           CASE WHEN CODIGO_TIPO_TRIBUTACAO <> 1 THEN 0 END)) ALIQ_COFINS\n"
               "  FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'E' AND TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = :C",
               {{"C", rtl::Variant(ConverteTextoValor(v, -1))}});
    if (!c.Vazia()) {
        const double liquido = l.ProdutoValorLiquido.AsFloat();
        for (const auto& [aliq, campo, base] : {std::tuple{"ALIQ_PIS", &l.AliquotaPis, &l.BaseCalculoPIS},
                                                std::tuple{"ALIQ_COFINS", &l.AliquotaCofins, &l.BaseCalculoCofins}}) {
            const rtl::Variant a = c[aliq];
            if (a.IsNullOrEmpty()) continue;
            campo->SetAsFloat(a.AsFloat());
            // A base already in the row is kept; only a zero base is filled, and only when there
            // is a rate to apply. With a net value of 250, a base of 0 and a rate of 7.6 the base
            // becomes 250; with a rate of 0 it stays 0. This loop runs for an NFe too.
            if (base->AsFloat() == 0 && a.AsFloat() > 0) base->SetAsFloat(liquido);
        }
    }
    ui::GridColumn* pis = ColunaMapeamento("AliquotaPis");
    ui::GridColumn* cofins = ColunaMapeamento("AliquotaCofins");
    bool editavel = false;
    if (TipoDocumentoXML != "NFe") {
        editavel = !c.Vazia() && rtl::Trim(c["CODIGO_TIPO_TRIBUTACAO"].AsString()) == "1";
        if (!editavel) {
            l.AliquotaCofins.SetAsFloat(0);
            l.AliquotaPis.SetAsFloat(0);
        }
    }
    // The permission opens both columns whatever the taxation type, for an NFe as well. It has to
    // precede the test of the automatic taxes, which has the last word.
    if (permiteAlterarAliqPISCOFINS) editavel = true;
    // While the rules decide the taxes, nobody types their rates.
    if (vImpostoEntradaAutomatico) editavel = false;
    pis->Editing = editavel;
    cofins->Editing = editavel;
}

// ---------------------------------------------------------------- material handling

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataProdutoParaValidate(db::Field& f) {
    const std::string v = f.IsNull() ? std::string() : rtl::Trim(f.AsString());
    if (v.empty()) return;
    double material = 0;
    int direta = 0;
    // While the grid is built the flag comes from what was read of the material beforehand. A
    // material missing from the table counts as 0, just as an empty query does in the other
    // branch.
    if (const leituras_montagem::Material* m = MaterialDe(leituras_.get(), v, material)) {
        direta = m->naTabela ? static_cast<int>(m->aplicacaoTabela.AsInteger()) : 0;
    } else {
        Consulta c(leituras_.get(), leituras_montagem::kSqlAplicacaoDireta, {{"M", rtl::Variant(material)}});
        direta = c.Vazia() ? 0 : static_cast<int>(c["APLICACAO_DIRETA"].AsInteger());
    }
    linha_->AplicacaoDireta.SetAsInteger(direta);
    // A material that is itself of direct application locks the column, so the clerk cannot switch
    // it off in the row. With 0 the column stays open and the choice is made row by row.
    ColunaMapeamento("AplicacaoDireta")->Editing = direta == 0;
    MostraDistribuicaoMaterial(v, direta == 1);
}

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AlmoxarifadoDaEmpresa(const rtl::Variant& Almoxarifado) {
    // No warehouse belongs to no company: a null or empty value is answered without a query,
    // before AsFloat is taken from it.
    if (Almoxarifado.IsNullOrEmpty()) return false;
    Consulta c(leituras_.get(), "SELECT 1 FROM KORVA_MAT.V_ALMOXARIFADO A WHERE A.CODIGO_ALMOXARIFADO = :A AND A.CODIGO_EMPRESA = :EMPRESA",
               {{"A", rtl::Variant(Almoxarifado.AsFloat())}, {"EMPRESA", rtl::Variant(CodigoEmpresa)}});
    return !c.Vazia();
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DestinoMaterial TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DestinoDoMaterial(
    double Material, const rtl::Variant& DiretaMaterial, const rtl::Variant& AlmoxarifadoMaterial) {
    DestinoMaterial r;
    r.direta = DiretaMaterial.IsNullOrEmpty() ? 0 : static_cast<int>(DiretaMaterial.AsInteger());
    Parametros binds;
    // ListaOrdens returns the list for the IN clause and adds its binds to the same vector. An
    // empty text means no linked orders, and the material's own data and stock then decide.
    const std::string ordens = ListaOrdens(binds);
    if (!ordens.empty()) {
        binds.emplace(binds.begin(), "MATERIAL", rtl::Variant(Material));
        r.dasOrdens = true;
        // The material's own warehouse is the starting value. It stays when the linked orders have
        // no item of this material, or when the item found names no warehouse.
        r.almoxarifado = AlmoxarifadoMaterial;
        // The first item of the material on the linked orders decides: a
        // direct order by the item's own application, the others by the
        // item's purchase request (type 2 is a direct application).
        const bool direta = ordemCompraDireta == 1;
        Consulta c(leituras_.get(), std::string("SELECT ") +
                       (direta ? "I.TIPO_APLICACAO TIPO, I.CODIGO_ALMOXARIFADO\n  FROM KORVA_MAT.ITEM_COMPRA I\n"
                               : "S.TIPO, S.CODIGO_ALMOXARIFADO\n  FROM KORVA_MAT.ITEM_COMPRA I\n"
                                 "  LEFT JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA\n") +
                       " WHERE I.CODIGO_MATERIAL = :MATERIAL\n"
                       "   AND I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA IN (" +
                       ordens + ")\n ORDER BY I.ANO_ORDEM_COMPRA, I.NUMERO_ORDEM_COMPRA, I.ITEM",
                   binds);
        if (!c.Vazia()) {
            const rtl::Variant tipo = c["TIPO"];
            // For a direct order A gives 1, E gives 0 and another letter keeps the material's own
            // flag. For the others 2 gives 1 and a different number gives 0. The left join leaves
            // TIPO null for an item without a request, and the material's flag is then kept too.
            if (!tipo.IsNullOrEmpty()) {
                const std::string t = rtl::Trim(tipo.AsString());
                if (direta && (t == "A" || t == "E"))
                    r.direta = t == "A" ? 1 : 0;
                else if (!direta)
                    r.direta = tipo.AsFloat() == 2 ? 1 : 0;
            }
            if (!c["CODIGO_ALMOXARIFADO"].IsNullOrEmpty()) r.almoxarifado = c["CODIGO_ALMOXARIFADO"];
        }
        r.daEmpresa = AlmoxarifadoDaEmpresa(r.almoxarifado);
        return r;
    }
    if (AlmoxarifadoDaEmpresa(AlmoxarifadoMaterial)) {
        r.almoxarifado = AlmoxarifadoMaterial;
        r.daEmpresa = true;
        return r;
    }
    // An aggregate gives a row even with no stock, so the test that matters is the one for null;
    // with null the material's own warehouse is returned. Stock rows without a company are
    // accepted here, which is why the warehouse found is still checked against the company before
    // daEmpresa is set.
    Consulta a(leituras_.get(), "SELECT MIN(E.CODIGO_ALMOXARIFADO) ALMOXARIFADO FROM KORVA_MAT.ESTOQUE E\n"
               " WHERE E.CODIGO_MATERIAL = :MATERIAL AND (E.CODIGO_EMPRESA = :EMPRESA OR E.CODIGO_EMPRESA IS NULL)",
               {{"MATERIAL", rtl::Variant(Material)}, {"EMPRESA", rtl::Variant(CodigoEmpresa)}});
    r.almoxarifado = !a.Vazia() && !a["ALMOXARIFADO"].IsNullOrEmpty() ? a["ALMOXARIFADO"] : AlmoxarifadoMaterial;
    r.daEmpresa = AlmoxarifadoDaEmpresa(r.almoxarifado);
    return r;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::rxmDataProdutoChange() {
    db::MemTable& d = *RxMemoryData;
    const CamposLinhaMapeamento& l = *linha_;
    const std::string material = Texto(l.ProdutoPara);
    // This return also ends the nested calls: clearing ProdutoPara, here or in
    // AtualizaMateriaisGrid, fires this handler again with a blank material.
    if (material.empty()) return;
    // The document's unit, which nothing here writes.
    const std::string unidadeTexto = Texto(l.UnidadeMedida);
    const std::string unidadeDoc = rtl::UpperCase(unidadeTexto);
    double codigo = 0;
    const leituras_montagem::Material* lido = MaterialDe(leituras_.get(), material, codigo);
    std::optional<leituras_montagem::MaterialLinha> m;
    rtl::Variant lidos[5];  // the row's values when it is read alone
    if (lido) {
        m = lido->Linha(unidadeDoc);
    } else {
        Consulta c(leituras_.get(), leituras_montagem::kSqlMaterialLinha,
                   {{"UNIDADE", rtl::Variant(unidadeDoc)}, {"MATERIAL", rtl::Variant(codigo)}});
        if (!c.Vazia()) {
            const char* const colunas[] = {"NOME", "UNIDADE_MEDIDA_PRINCIPAL", "CODIGO_UNIDADE_MEDIDA",
                                           "APLICACAO_DIRETA", "CODIGO_ALMOXARIFADO"};
            for (size_t i = 0; i < 5; ++i) lidos[i] = c[colunas[i]];
            // MaterialLinha holds pointers, so the values are copied to lidos, which lives as long
            // as m. Pointing into the query would not do, since it ends with this block.
            m = leituras_montagem::MaterialLinha{&lidos[0], &lidos[1], &lidos[2], &lidos[3], &lidos[4]};
        }
    }
    if (!m) {
        Edita(d);
        l.ProdutoPara.Clear();
        l.DescricaoProdutoPara.Clear();
        cxGrid1DBBandedTableView1->Refresh();
        return;
    }
    Edita(d);
    // A name of no more than 60 bytes has no more than 60 characters.
    std::string guarda;
    const std::string& nome = TextoDoValor(*m->nome, guarda);
    if (nome.size() <= 60)
        l.DescricaoProdutoPara.SetAsString(nome);
    else
        l.DescricaoProdutoPara.SetAsString(rtl::LeftStr(nome, 60));
    l.UnidadeEstoque.SetAsString(TextoDoValor(*m->unidadePrincipal, guarda));
    // Writing the unit runs its validation, which reads ProdutoPara from the row to see whether
    // the unit is registered for that material; the material must therefore already be in place.
    l.UnidadeMaterial.SetAsString(TextoDoValor(*m->unidade, guarda));
    const std::string unidade = Texto(l.UnidadeMaterial);
    const std::string unidadeMaiuscula = rtl::UpperCase(unidade);
    // The factor of a unit (`und` in capitals) of a material read
    // beforehand is the one its conversions hold.
    auto atualizaFator = [&](const std::string& unidadeFator, const std::string& und, bool grava) {
        if (!lido) return AtualizaFatorConversao(material, unidadeFator, grava);
        const leituras_montagem::Material::Conversao* c = lido->Converte(und);
        EscreveFator(d, l.FatorConversao, c ? c->fator : rtl::Variant(), material, und, grava);
    };
    // A row the build appends is stored once its material is handled, with
    // the values and checks its steps would store: the factor of its unit
    // does not store it first, nor the warehouse when the factor of the
    // document's unit, known beforehand, follows (and then the factor of
    // its unit, known too, is not written only to be replaced); and the
    // document's unit is not looked up again when it is the unit just
    // written.
    const bool montando = leituras_ != nullptr && d.State() == db::dsInsert;
    // The comparison is between capitals: a document unit cx and a material unit CX are the same.
    // The factor is then written once and the last step of this method is skipped.
    const bool mesmaUnidade = montando && !unidade.empty() && unidadeDoc == unidadeMaiuscula;
    bool fatorSegue = false, fatorSubstituido = false;
    if (montando && lido && !unidade.empty() && !mesmaUnidade) {
        auto conhecido = [&](const std::string& u) {
            const leituras_montagem::Material::Conversao* c = lido->Converte(u);
            return c && !c->fator.IsNullOrEmpty();
        };
        // Take a document in KG and a material in CX. If both factors are known, only KG's is
        // written. If CX has none, fatorSubstituido stays false and the step for CX still stops
        // the row with its message. If KG has none, fatorSegue is false, the row is stored with
        // CX's factor and the last step raises the error for KG.
        fatorSegue = conhecido(unidadeDoc);
        fatorSubstituido = fatorSegue && conhecido(unidadeMaiuscula);
    }
    if (!unidade.empty() && !fatorSubstituido) atualizaFator(unidade, unidadeMaiuscula, !montando);
    verificaOrdemCompraDireta();
    // Outside the build the factor step has just posted the row, so editing must be opened again
    // before the warehouse and the flag are written. verificaOrdemCompraDireta runs ahead of
    // DestinoDoMaterial, which reads ordemCompraDireta.
    Edita(d);
    const DestinoMaterial destino = DestinoDoMaterial(codigo, *m->aplicacao, *m->almoxarifado);
    const int direta = destino.direta;
    // A warehouse of another company is never written; without linked
    // orders the row's own handling still falls back to the material's.
    if (destino.daEmpresa || (!destino.dasOrdens && !atualizandoMateriais_))
        l.CodigoAlmoxarifado.SetValue(destino.almoxarifado);
    l.AplicacaoDireta.SetAsInteger(direta);
    ColunaMapeamento("AplicacaoDireta")->Editing = direta == 0;
    if (!fatorSegue) GravaLinha(d);
    // The factor of the document's unit is written last, so the converted quantity ends up based
    // on it and not on the material's unit. This call also stores the row when the post above was
    // left out.
    if (!mesmaUnidade) atualizaFator(unidadeTexto, unidadeDoc, true);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaMateriaisGrid() {
    db::MemTable& d = *RxMemoryData;
    if (d.IsEmpty() || Texto(d, "ProdutoPara").empty()) return;
    verificaOrdemCompraDireta();
    GravaLinha(d);
    atualizandoMateriais_ = true;
    // The reset hangs on scope exit because the walk can throw, on a blocked material in a batch
    // import or on a missing factor. A flag left on would keep later single-row changes from
    // falling back to the material's warehouse.
    rtl::ScopeExit fim([this] { atualizandoMateriais_ = false; });
    const db::Bookmark atual = d.GetBookmark();
    // Clearing a material moves its row in the sorted grid: every row is
    // visited by its bookmark, taken before the walk.
    std::vector<db::Bookmark> linhas;
    for (int i = 0; i < d.RecordCount(); ++i) linhas.push_back(d.BookmarkAt(i));
    // Zero means no occurrence report applies. Above zero, the materials are further limited to
    // those of the products in the report's items.
    const double boletim = solicita_boletim_ocorrencia == 1 && RxMemoryBO->Active() && !RxMemoryBO->IsEmpty()
                               ? RxMemoryBO->FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat()
                               : 0;
    for (const db::Bookmark& b : linhas) {
        if (!d.BookmarkValid(b)) continue;
        d.GotoBookmark(b);
        const std::string material = Texto(d, "ProdutoPara");
        if (material.empty()) continue;
        std::string sql = "SELECT 1 FROM KORVA_MAT.V_MATERIAL M WHERE M.CODIGO_MATERIAL = :MATERIAL AND M.SITUACAO = 'D'";
        Parametros binds{{"MATERIAL", rtl::Variant(ConverteTextoValor(material, 0))}};
        if (boletim > 0) {
            sql += " AND M.CODIGO_MATERIAL IN (SELECT P.CODIGO_MATERIAL FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B\n"
                   "   JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO\n"
                   "  WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM)";
            binds.emplace_back("BOLETIM", rtl::Variant(boletim));
        }
        Consulta c(leituras_.get(), sql, binds);
        if (c.Vazia()) {
            const char* const texto = "Material não existe ou está bloqueado!";
            // In a batch import the first bad material ends the whole walk. Otherwise the clerk is
            // told, the row loses its material and description, and the walk goes on with the next
            // row.
            if (vImportacaoMultiCte) throw rtl::Exception(texto);
            ui::Application->MessageBox(texto, "Material", ui::MB_OK | ui::MB_ICONINFORMATION);
            Edita(d);
            d.FieldByName("ProdutoPara").Clear();
            d.FieldByName("DescricaoProdutoPara").Clear();
            d.Post();
            continue;
        }
        // Called directly because the material's value has not changed, so no change event would
        // fire. It stores the row, which may move it in the grid, hence the return to the bookmark
        // before AplicacaoDireta is read.
        rxmDataProdutoChange();
        if (d.BookmarkValid(b)) d.GotoBookmark(b);
        if (d.FieldByName("AplicacaoDireta").AsInteger() == 1 && !RxMemoryOrdemCompra->IsEmpty())
            DistribuiPelasOrdens(material);
    }
    if (d.BookmarkValid(atual)) d.GotoBookmark(atual);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaFatorConversao(const std::string& Material,
                                                                     const std::string& Unidade, bool Grava) {
    const std::string nome = rtl::Trim(Material);
    if (nome.empty()) return;
    const std::string und = rtl::UpperCase(rtl::Trim(Unidade));
    double material = 0;
    rtl::Variant fator;
    if (const leituras_montagem::Material* m = MaterialDe(leituras_.get(), Material, material)) {
        // A material read beforehand without this unit leaves fator null with no further lookup;
        // EscreveFator then clears the field and raises the message.
        if (const leituras_montagem::Material::Conversao* c = m->Converte(und)) fator = c->fator;
    } else if (leituras_) {
        // The absence of a factor is stored too, as an empty Lida, so the same material and unit
        // are not looked up again during the build.
        const leituras_montagem::Lida& l = leituras_->Le(leituras_montagem::ChaveFator(material, und), [&] {
            const rtl::Variant f = mapeamento_xml::FatorConversaoMaterial(material, und);
            return f.IsNullOrEmpty() ? leituras_montagem::Lida() : leituras_montagem::Lida({{"FATOR_CONVERSAO", f}});
        });
        if (l) fator = leituras_montagem::Valor(*l, "FATOR_CONVERSAO");
    } else {
        fator = mapeamento_xml::FatorConversaoMaterial(material, und);
    }
    EscreveFator(*RxMemoryData, linha_->FatorConversao, fator, nome, und, Grava);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataFatorConversaoChange() {
    const CamposLinhaMapeamento& l = *linha_;
    if (l.FatorConversao.IsNull()) return;
    Edita(*RxMemoryData);
    const double qtde = l.ProdutoQtde.AsFloat();
    l.QuantidadeCompra.SetAsFloat(qtde);
    // The document's quantity goes unchanged to QuantidadeCompra, and the converted one is rounded
    // to three decimals: 7 at a factor of 0.45359 gives 3.17513, stored as 3.175.
    l.QuantidadeConvertida.SetAsFloat(rtl::SimpleRoundTo(l.FatorConversao.AsFloat() * qtde, -3));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataUnidadeMaterialValidate(db::Field& f) {
    const std::string v = f.IsNull() ? std::string() : rtl::Trim(f.AsString());
    if (v.empty()) return;
    double material = 0;
    bool cadastrada = false;
    if (const leituras_montagem::Material* m = MaterialDe(leituras_.get(), Texto(*RxMemoryData, "ProdutoPara"), material)) {
        cadastrada = m->Converte(v) != nullptr;
    } else {
        Consulta c(leituras_.get(), leituras_montagem::kSqlUnidadeMaterial,
                   {{"M", rtl::Variant(material)}, {"U", rtl::Variant(v)}});
        cadastrada = !c.Vazia();
    }
    if (!cadastrada) {
        Recusa("Unidade de Medida não cadastrada para este material!", "Atenção");
    }
}

// The text starts at FROM so that each use can put its own column list in front and further AND
// conditions behind. Whoever uses it must bind FORNECEDOR and MATERIAL. The note is issued to a
// customer, and the supplier is reached through the ID_ENTIDADE the two share.
const char* const TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kNotasRemessa =
    "  FROM KORVA_MAT.NOTA_SAIDA S\n"
    "  JOIN KORVA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO\n"
    "  JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PE.SEQUENCIAL_CATEGORIA_PEDIDO\n"
    "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = S.CODIGO_CLIENTE\n"
    "  JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = C.ID_ENTIDADE\n"
    "  JOIN KORVA_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA\n"
    "  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    " WHERE S.SITUACAO = 'I' AND CP.REMESSA_ARMAZENAGEM = 1\n"
    "   AND F.CODIGO_FORNECEDOR = :FORNECEDOR AND P.CODIGO_MATERIAL = :MATERIAL";

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataNotaRemessaValidate(db::Field& f) {
    db::MemTable& d = *RxMemoryData;
    if (f.IsNull() || rtl::Trim(f.AsString()).empty()) {
        d.FieldByName("SequencialNotaSaida").Clear();
        return;
    }
    // MAX picks the highest sequence when several notes carry the number. It also gives a row when
    // there are none, so an unknown note shows up as a null SEQUENCIAL rather than an empty
    // result.
    Consulta c(leituras_.get(), std::string("SELECT MAX(S.SEQUENCIAL_NOTA_SAIDA) SEQUENCIAL\n") + kNotasRemessa +
                   "\n   AND S.NOTA_SAIDA = :NOTA",
               {{"NOTA", rtl::Variant(f.AsFloat())},
                {"FORNECEDOR", rtl::Variant(codigo_fornecedor)},
                {"MATERIAL", rtl::Variant(ConverteTextoValor(Texto(d, "ProdutoPara"), 0))}});
    if (c.Vazia() || c["SEQUENCIAL"].IsNullOrEmpty()) {
        // The link is cleared before the refusal, so the row does not keep pointing to the note
        // that was there before.
        d.FieldByName("SequencialNotaSaida").Clear();
        Recusa("Nota Remessa inválido ou não localizada.", "Nota Remessa");
    }
    d.FieldByName("SequencialNotaSaida").SetValue(c["SEQUENCIAL"]);
}

// ---------------------------------------------------------------- buttons and tools

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick() {
    if (RxMemoryData->IsEmpty()) return;
    std::string codigo;
    abrePesquisaColuna(5, codigo);
    // An empty code means nothing was chosen, and the row is left untouched, not even put into
    // editing. After a choice the row stays in editing, while the unit button stores it at the
    // end.
    if (codigo.empty()) return;
    Edita(*RxMemoryData);
    RxMemoryData->FieldByName("CodigoAlmoxarifado").SetAsFloat(ConverteTextoValor(codigo, 0));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick() {
    if (RxMemoryData->IsEmpty()) return;
    std::string unidade;
    abrePesquisaColuna(7, unidade);
    if (unidade.empty()) return;
    db::MemTable& d = *RxMemoryData;
    Edita(d);
    d.FieldByName("UnidadeMaterial").SetAsString(unidade);
    // Choosing a unit does not bring its factor by itself, because UnidadeMaterial has only a
    // validation attached. If the unit has no factor the exception leaves before the row is
    // stored.
    if (!Texto(d, "ProdutoPara").empty()) AtualizaFatorConversao(Texto(d, "ProdutoPara"), unidade);
    GravaLinha(d);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btn_ExportaExcelNotaEntradaClick() {
    if (!RxMemoryData->IsEmpty()) ExportaGridExcel(cxGrid1);
}

// ---------------------------------------------------------------- save-time checks

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::VerificaAlmoxarifadoEstoque(double Almoxarifado, double Material) {
    // False is returned only to an interactive caller, after the clerk has seen the message. In a
    // batch import the notice throws, so the caller never gets an answer for a refused warehouse.
    if (mapeamento_xml::AlmoxarifadoEstoca(Almoxarifado, Material)) return true;
    AvisaAlmoxarifadoNaoPermitido(Almoxarifado, Material);
    return false;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AvisaAlmoxarifadoNaoPermitido(double Almoxarifado, double Material) {
    const std::string texto = mapeamento_xml::TextoAlmoxarifadoNaoPermitido(Almoxarifado, Material);
    if (vImportacaoMultiCte) throw rtl::Exception(texto);
    ui::MessageDlg(texto, ui::MsgDlgType::mtInformation, ui::mbOK);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::validaUnidadeMedida(const std::string& Unidade) {
    // The unit is trimmed and put in capitals before the lookup, so " cx " is sought as CX; the
    // table is expected to hold its codes in capitals.
    Consulta c(leituras_.get(), "SELECT 1 FROM KORVA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = :U",
               {{"U", rtl::Variant(rtl::UpperCase(rtl::Trim(Unidade)))}});
    if (c.Vazia()) throw rtl::Exception("Unidade de Medida informada não existe! Por Favor verifique!");
}

}  // namespace korva
