// The shared item-tax routines: each reads what it needs on its own query of
// "Data_Base" and reports a refusal through a modal error box and a false
// result, leaving the decision to abort to the caller.
#include "invoice/U_ImpostoItem.h"

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK); }

double Valor(ui::DBEdit* e) {
    const db::Field* f = e ? e->Field() : nullptr;
    return !f || f->IsNull() ? 0.0 : f->AsFloat();
}

void Zera(ui::DBEdit* e) {
    db::Field* f = e ? e->Field() : nullptr;
    if (f && f->DataSet() &&
        f->DataSet()->Editing())
        f->SetAsFloat(0);
}

// A rate edit the code makes irrelevant: disabled, clMenu, its field and
// its value field zeroed. One the code allows: enabled, clWindow.
void TravaAliquota(ui::DBEdit* aliquota, ui::DBEdit* valor, bool trava) {
    if (!aliquota) return;
    aliquota->Enabled = !trava;
    aliquota->Color = trava ? ui::clMenu : ui::clWindow;
    if (trava) {
        Zera(aliquota);
        Zera(valor);
    }
}

// The switch enabled when `permite`, else disabled and off; the value edit
// editable exactly when the switch is on and `permite`.
void EstadoLiberacao(ui::CheckBox* liberado, ui::DBEdit* valor, bool permite) {
    if (!liberado) return;
    liberado->Enabled = permite;
    if (!permite) liberado->Checked = false;
    const bool editavel = liberado->Checked() && permite;
    if (!valor) return;
    valor->ReadOnly = !editavel;
    valor->Color = editavel ? kCorEdicaoLiberada : ui::clBtnFace;
    valor->Font.Color = editavel ? ui::clBlack : ui::clGray;
}

struct Situacao {
    bool existe = false;
    std::string operacao;
    int tipo = 0;
    int aliquotaZero = 0;
    int diferimento = 0;
};

Situacao LeSituacao(const std::string& tabela, const std::string& extras, const std::string& cst) {
    db::Query q("Data_Base");
    q.SQL.Add("SELECT /*PRG #1757*/ NVL(CODIGO_TIPO_TRIBUTACAO, 0) CODIGO_TIPO_TRIBUTACAO" + extras);
    q.SQL.Add("  FROM " + tabela + " WHERE CODIGO_SITUACAO_TRIBUTARIA = :cst");
    q.ParamByName("cst").SetAsString(cst);
    q.Open();
    Situacao s;
    if (q.IsEmpty()) return s;
    s.existe = true;
    s.tipo = static_cast<int>(q.FieldByName("CODIGO_TIPO_TRIBUTACAO").AsFloat());
    if (const db::Field* f = q.FindField("OPERACAO")) s.operacao = f->IsNull() ? "" : rtl::Trim(f->AsString());
    if (const db::Field* f = q.FindField("TRIBUTADO_ALIQUOTA_ZERO"))
        s.aliquotaZero = f->IsNull() ? 0 : static_cast<int>(f->AsFloat());
    if (const db::Field* f = q.FindField("DIFERIMENTO")) s.diferimento = f->IsNull() ? 0 : static_cast<int>(f->AsFloat());
    return s;
}

}  // namespace

bool AtualizaEdicaoLiberada(ui::DBEdit* valor, ui::CheckBox* liberado) {
    const bool ligado = liberado && liberado->Checked();
    valor->ReadOnly = !ligado;
    valor->Color = ligado ? kCorEdicaoLiberada : ui::clBtnFace;
    valor->Font.Color = ligado ? ui::clBlack : ui::clGray;
    return true;
}

bool AtualizaEdicaoLiberadaPorBase(ui::DBEdit* base, ui::DBEdit* aliquota, ui::DBEdit* valor,
                                   ui::CheckBox* liberado) {
    EstadoLiberacao(liberado, valor, Valor(base) > 0 && Valor(aliquota) > 0);
    return true;
}

bool ValidaSituacaoTributariaICMS(const std::string& cst, bool exigeValores, ui::DBEdit* aliquota,
                                  int transferenciaICMS, ui::DBEdit* valor, ui::CheckBox* liberado,
                                  const std::string& categoria, int regimeEspecial) {
    // 1.
    const double ressarcimento = Numero(ValorConsulta(
        "SELECT /*PRG #1757*/ NVL(RESSARCIMENTO_ST, 0) RESSARCIMENTO_ST FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA"
        " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :categoria",
        {{"categoria", rtl::Variant(rtl::StrToFloatDef(rtl::Trim(categoria), 0))}}));
    // 2.
    const Situacao s = LeSituacao("KORVA_FIS.SITUACAO_TRIBUTARIA", ", NVL(DIFERIMENTO, 0) DIFERIMENTO", cst);
    if (!s.existe) {
        Erro("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!");
        return false;
    }
    bool valido = true;
    // 3.
    if (ressarcimento == 0 && exigeValores && s.tipo == 1) {
        if (Valor(aliquota) <= 0) {
            Erro("A alíquota de ICMS deve ser maior que zero. Por favor verifique!");
            valido = false;
        } else if (Valor(valor) <= 0 && s.diferimento == 0) {
            Erro("O valor de ICMS deve ser maior que zero. Por favor verifique!");
            valido = false;
        }
    }
    // 4.
    const bool flag = transferenciaICMS == 1 || regimeEspecial == 1;
    const bool especial = flag && cst == "090";
    const bool trava = s.tipo != 1 && ((!exigeValores && !flag) || (flag && cst != "090"));
    TravaAliquota(aliquota, valor, trava);
    // 5.
    EstadoLiberacao(liberado, valor, s.tipo == 1 || especial);
    return valido;
}

bool ValidaSituacaoTributariaIPI(const std::string& cst, bool exigeValores, ui::DBEdit* aliquota, ui::DBEdit* valor,
                                 ui::CheckBox* liberado) {
    const Situacao s = LeSituacao("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI",
                                  ", OPERACAO, NVL(TRIBUTADO_ALIQUOTA_ZERO, 0) TRIBUTADO_ALIQUOTA_ZERO", cst);
    if (!s.existe) {
        Erro("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!");
        return false;
    }
    if (s.operacao != "E") {
        Erro("Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!");
        return false;
    }
    if (exigeValores && s.tipo == 1 && s.aliquotaZero == 0) {
        if (Valor(aliquota) <= 0) {
            Erro("A alíquota de IPI deve ser maior que zero. Por favor verifique!");
            return false;
        }
        if (Valor(valor) <= 0) {
            Erro("O valor de IPI deve ser maior que zero. Por favor verifique!");
            return false;
        }
    }
    TravaAliquota(aliquota, valor, !((s.tipo == 1 && s.aliquotaZero != 1) || exigeValores));
    EstadoLiberacao(liberado, valor, s.tipo == 1);
    return true;
}

bool ValidaSituacaoTributariaPISCOFINS(const std::string& cst, bool exigeValores, ui::DBEdit* aliquotaPIS,
                                       ui::DBEdit* valorPIS, ui::DBEdit* aliquotaCOFINS, ui::DBEdit* valorCOFINS,
                                       ui::CheckBox* liberadoPIS, ui::CheckBox* liberadoCOFINS) {
    const Situacao s = LeSituacao("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                                  ", OPERACAO, NVL(TRIBUTADO_ALIQUOTA_ZERO, 0) TRIBUTADO_ALIQUOTA_ZERO", cst);
    if (!s.existe) {
        Erro("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!");
        return false;
    }
    bool valido = false;
    if (s.operacao != "E") {
        Erro("Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por Favor verifique!");
    } else if (exigeValores && s.tipo == 1 && s.aliquotaZero == 0 &&
               (Valor(aliquotaPIS) <= 0 || Valor(aliquotaCOFINS) <= 0)) {
        Erro("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!");
    } else if (exigeValores && s.tipo == 1 && s.aliquotaZero == 0 && (Valor(valorPIS) <= 0 || Valor(valorCOFINS) <= 0)) {
        Erro("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!");
    } else if (s.tipo == 2 || s.aliquotaZero == 1) {
        TravaAliquota(aliquotaPIS, valorPIS, true);
        TravaAliquota(aliquotaCOFINS, valorCOFINS, true);
        for (ui::DBEdit* e : {valorPIS, valorCOFINS})
            if (e) {
                e->Enabled = false;
                e->Color = ui::clMenu;
            }
        valido = true;
    } else if (s.tipo == 1 || s.tipo == 3) {
        for (ui::DBEdit* e : {aliquotaPIS, valorPIS, aliquotaCOFINS, valorCOFINS})
            if (e) {
                e->Enabled = true;
                e->Color = ui::clWindow;
            }
        valido = true;
    }
    const bool tributado = s.tipo == 1 || s.tipo == 3;
    EstadoLiberacao(liberadoPIS, valorPIS, tributado);
    EstadoLiberacao(liberadoCOFINS, valorCOFINS, tributado);
    return valido;
}

bool ValidaCFOPEntrada(double cfop) {
    auto q = ConsultaAberta(
        "SELECT n.codigo_natureza_operacao, n.operacao FROM KORVA_MAT.NATUREZA_OPERACAO n\n"
        " WHERE n.codigo_natureza_operacao = :cfop",
        {{"cfop", cfop}});
    if (q->IsEmpty()) {
        Erro("É necessário informar um CFOP válido! Por favor verifique!");
        return false;
    }
    if (rtl::Trim(q->FieldByName("OPERACAO").AsString()) != "E") {
        Erro("O CFOP informado não é de Entrada! Por favor, verifique! ");
        return false;
    }
    return true;
}

namespace {

bool ValidaCreditoCFOP(ui::DBText* descricao, double cfop, double codigo, const char* tabela, const char* ligacao,
                       const char* coluna, const char* mensagem) {
    const auto q = ConsultaAberta(std::string("SELECT /*PRG #1757*/ T.DESCRICAO FROM ") + tabela + " T, " + ligacao +
                                      " L WHERE T." + coluna + " = :codigo AND L." + coluna + " = T." + coluna +
                                      "   AND L.CODIGO_NATUREZA_OPERACAO = :cfop",
                                  {{"codigo", rtl::Variant(codigo)}, {"cfop", rtl::Variant(cfop)}});
    db::Field* f = descricao ? descricao->Field() : nullptr;
    const bool editando = f && f->DataSet() &&
                          f->DataSet()->Editing();
    if (!q->IsEmpty()) {
        if (editando) f->SetValue(q->Fields(0).Value());
        return true;
    }
    if (editando) f->SetAsString("");
    Erro(std::string(mensagem) + rtl::FormatFloat("0", cfop) + "! ");
    return false;
}

}  // namespace

bool ValidaTipoCreditoCFOP(ui::DBText* descricao, double cfop, double tipoCredito) {
    return ValidaCreditoCFOP(descricao, cfop, tipoCredito, "KORVA_FIS.TIPO_CREDITO_PIS_COFINS",
                             "KORVA_FIS.TIPO_CREDITO_CFOP", "CODIGO_TIPO_CREDITO",
                             "Tipo de Crédito não permitido para o CFOP ");
}

bool ValidaBaseCreditoCFOP(ui::DBText* descricao, double cfop, double baseCredito) {
    return ValidaCreditoCFOP(descricao, cfop, baseCredito, "KORVA_FIS.BASE_CREDITO_PIS_COFINS",
                             "KORVA_FIS.BASE_CREDITO_CFOP", "CODIGO_BASE_CREDITO",
                             "Base de Crédito não permitido para o CFOP ");
}

bool ValidaPISCOFINSPessoaFisica(const std::string& cst, double fornecedor) {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ e.tipo_entidade, NVL(stpc.permite_pessoa_fisica, 1) permite_pessoa_fisica\n"
        "  FROM KORVA_VEN.ENTIDADE e, KORVA_MAT.FORNECEDOR f, KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS stpc\n"
        " WHERE f.id_entidade = e.id_entidade AND f.codigo_fornecedor = :fornecedor\n"
        "   AND stpc.codigo_situacao_tributaria = :cst",
        {{"fornecedor", fornecedor}, {"cst", rtl::StrToFloatDef(rtl::Trim(cst), -1)}});
    if (q->IsEmpty()) return true;
    if (rtl::Trim(q->FieldByName("TIPO_ENTIDADE").AsString()) == "F" &&
        q->FieldByName("PERMITE_PESSOA_FISICA").AsFloat() == 0) {
        ui::MessageDlgCaption("..:: Atenção ::..",
                              "Situação Tributária " + cst +
                                  " de Pis/Cofins não permitida para pessoa física!\rVerifique o parâmetro \"Permite "
                                  "Lançamento para Pessoa Fisica\" no cadastro de Situação Tributária de Pis/Cofins.",
                              ui::MsgDlgType::mtWarning, ui::mbOK);
        return false;
    }
    return true;
}

void CalculaICMSDesonerado(double& valorICMS, double& valorDesonerado, double base, double aliquota,
                           double percentual) {
    const double liquido = base - base * percentual / 100;
    const double icms = liquido * aliquota / 100;
    const double cheio = base * aliquota / 100;
    valorICMS = rtl::BankersRoundTo(icms, -2);
    valorDesonerado = rtl::BankersRoundTo(cheio - icms, -2);
}

std::string BuscaFormaCalculoDifal(const std::string& cst, const std::string& ufOrigem, const std::string& ufDestino,
                                   double fornecedor, double material, double categoria, double natureza,
                                   double enquadramento, double classificacao, double cfop,
                                   rtl::TDateTime entrada) {
    // 2: the rules count only while automatic entry taxes are configured.
    std::string regra = "N";
    {
        auto c = ConsultaAberta(
            "SELECT ativa_nota_entrada_unificada, inicio_imposto_entrada_auto FROM KORVA.CONFIG_KORVA");
        if (!c->IsEmpty() && !c->Fields(1).IsNull() && !rtl::Trim(c->Fields(1).AsString()).empty() &&
            !c->Fields(0).IsNull() && c->Fields(0).AsFloat() > 0)
            regra = "S";
    }
    // 3: the rules graded by how specific they are, then the material's
    // classification exception, then the supplier.
    auto casa = [](const char* coluna, const char* chave, bool texto) {
        const std::string zero = texto ? "'0'" : "0";
        return std::string(" and (nvl(") + coluna + ", " + zero + ") = " + zero + " or nvl(:" + chave + ", " + zero +
               ") = " + zero + " or " + coluna + " = :" + chave + ")";
    };
    db::Query q("Data_Base");
    q.SQL.SetText(
        "select difal_forma_calculo from (\n"
        "select i.difal_forma_calculo,\n"
        "       case when nvl(i.natureza_estabelecimento, 0) <> 0 and nvl(i.enquadramento_estabelecimento, 0) <> 0"
        " and nvl(i.id_classificacao_fiscal, 0) <> 0 then 0\n"
        "            when nvl(i.natureza_estabelecimento, 0) <> 0 and nvl(i.enquadramento_estabelecimento, 0) <> 0"
        " then 1\n"
        "            when nvl(i.natureza_estabelecimento, 0) <> 0 and nvl(i.id_classificacao_fiscal, 0) <> 0 then 2\n"
        "            when nvl(i.enquadramento_estabelecimento, 0) <> 0 and nvl(i.id_classificacao_fiscal, 0) <> 0"
        " then 3\n"
        "            when nvl(i.natureza_estabelecimento, 0) <> 0 then 4\n"
        "            when nvl(i.id_classificacao_fiscal, 0) <> 0 then 5\n"
        "            when nvl(i.enquadramento_estabelecimento, 0) <> 0 then 6 else 7 end ordem\n"
        "  from korva_fis.parametro_imp_ent_icms i\n"
        " where i.uf_origem = :uf_origem and i.uf_destino = :uf_destino\n"
        "   and i.sequencial_categoria_entrada = :categoria and :regra = 'S'\n"
        "   and (trunc(:entrada) >= trunc(nvl(i.data_inicial, sysdate)) or (i.data_inicial is null))\n"
        "   and (trunc(:entrada) <= trunc(nvl(i.data_final, sysdate))  or (i.data_final is null))");
    q.SQL.Add(casa("i.natureza_estabelecimento", "natureza", false) +
              casa("i.enquadramento_estabelecimento", "enquadramento", false) +
              casa("i.id_classificacao_fiscal", "classificacao", false) +
              casa("i.codigo_natureza_operacao", "cfop", false) + casa("i.codigo_situacao_tributaria", "cst", true));
    q.SQL.Add(
        "union all\n"
        "select cf.forma_calculo_difal, 9 ordem from korva_mat.material m, korva_fis.classificacao_fiscal cf\n"
        " where m.codigo_material = :material and cf.id_classificacao_fiscal = m.id_classificacao_fiscal\n"
        "   and nvl(cf.possui_excecao_regra_difal, 0) = 1\n"
        "union all\n"
        "select f.forma_calculo_difal, 10 ordem from korva_mat.fornecedor f where f.codigo_fornecedor = :fornecedor\n"
        ") order by ordem");
    q.ParamByName("uf_origem").SetAsString(ufOrigem);
    q.ParamByName("uf_destino").SetAsString(ufDestino);
    q.ParamByName("categoria").SetAsFloat(categoria);
    q.ParamByName("regra").SetAsString(regra);
    q.ParamByName("entrada").SetAsDate(entrada);
    q.ParamByName("natureza").SetAsFloat(natureza);
    q.ParamByName("enquadramento").SetAsFloat(enquadramento);
    q.ParamByName("classificacao").SetAsFloat(classificacao);
    q.ParamByName("cfop").SetAsFloat(cfop);
    q.ParamByName("cst").SetAsString(cst);
    q.ParamByName("material").SetAsFloat(material);
    q.ParamByName("fornecedor").SetAsFloat(fornecedor);
    q.Open();
    if (q.IsEmpty()) return "U";
    return q.Fields(0).IsNull() ? std::string() : rtl::Trim(q.Fields(0).AsString());
}

double CalculaDiferencialAliquota(double aliquotaInterna, double aliquotaOrigem) {
    return Numero(ValorConsulta(
        "SELECT  ABS(NVL(:ALIQUOTA_ICMS,0) - NVL(:ALIQUOTA_ICMS_ORIGEM,0))DIFERENCIAL_ALIQUOTA"
        "  FROM KORVA.DUAL",
        {{"ALIQUOTA_ICMS", rtl::Variant(aliquotaInterna)}, {"ALIQUOTA_ICMS_ORIGEM", rtl::Variant(aliquotaOrigem)}}));
}

double CalculaBaseDiferencialAliquota(const std::string& forma, double mercadoria, double diferencial,
                                      double aliquotaOrigem, double aliquotaInterna, int baseLiberada,
                                      double baseDigitada) {
    return Numero(
        ValorConsulta("SELECT korva_mat.pkg_item_entrada.calcula_base_dif_aliquota(:forma, :mercadoria,"
                      " :diferencial, :origem, :interna, :liberada, :base) BASE FROM KORVA.DUAL",
                      {{"forma", rtl::Variant(forma)},
                       {"mercadoria", rtl::Variant(mercadoria)},
                       {"diferencial", rtl::Variant(diferencial)},
                       {"origem", rtl::Variant(aliquotaOrigem)},
                       {"interna", rtl::Variant(aliquotaInterna)},
                       {"liberada", rtl::Variant(baseLiberada)},
                       {"base", rtl::Variant(baseDigitada)}}));
}

double CalculaValorDiferencialAliquota(const std::string& forma, double mercadoria, double diferencial,
                                       double aliquotaOrigem, double aliquotaInterna, double base) {
    return Numero(
        ValorConsulta("SELECT korva_mat.pkg_item_entrada.calcula_valor_dif_aliquota(:forma, :mercadoria,"
                      " :base, :diferencial, :interna, :origem) VALOR FROM KORVA.DUAL",
                      {{"forma", rtl::Variant(forma)},
                       {"mercadoria", rtl::Variant(mercadoria)},
                       {"base", rtl::Variant(base)},
                       {"diferencial", rtl::Variant(diferencial)},
                       {"interna", rtl::Variant(aliquotaInterna)},
                       {"origem", rtl::Variant(aliquotaOrigem)}}));
}

void CalculaDifal(const std::string& forma, double& valor, double& base, double mercadoria, double diferencial,
                  double aliquotaOrigem, double aliquotaInterna, int baseLiberada, double baseDigitada) {
    valor = 0;
    base = 0;
    base = CalculaBaseDiferencialAliquota(forma, mercadoria, diferencial, aliquotaOrigem, aliquotaInterna,
                                          baseLiberada, baseDigitada);
    valor = CalculaValorDiferencialAliquota(forma, mercadoria, diferencial, aliquotaOrigem, aliquotaInterna, base);
}

}  // namespace korva
