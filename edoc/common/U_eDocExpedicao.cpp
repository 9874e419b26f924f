// The expedition layout files: after a send or an e-mail resend on the load
// tab, each note whose client asks for it gets a data file in the client's
// layout, queued as one e-mail notification per invoicing address with the
// file attached. The data query is built from the layout's fields, but a
// field reaches it only when the list of available columns names it, under
// an alias of its position; its title is only the column's caption, so a
// layout row cannot change the statement. A notification and its
// attachment are one unit of work.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "edoc/common/U_eDocExpedicao.h"
#include "edoc/common/U_eDocNotificacao.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/mask.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

TExpedicaoLayout::TExpedicaoLayout(Log log) : log_(std::move(log)) {}

namespace {

bool NumericaExpedicao(const db::Field& f) {
    const db::FieldType t = f.DataType();
    return t == db::FieldType::Float || t == db::FieldType::Integer || t == db::FieldType::Currency;
}

bool IdentificadorExpedicao(const std::string& campo) {
    if (campo.empty()) return false;
    for (char c : campo)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

std::string SubstituiExpedicao(std::string texto, char de, char para) {
    for (char& c : texto)
        if (c == de) c = para;
    return texto;
}

// The date the text reads as in the session's format, formatted by the mask.
bool DataExpedicao(const std::string& texto, const std::string& mascara, std::string& saida) {
    rtl::TDateTime d = 0;
    if (texto.empty() || !rtl::TryStrToDate(texto, d)) return false;
    saida = rtl::FormatDateTime(mascara, d);
    return true;
}

// The formats of a layout's fields by position (from 1), as the data query
// takes its columns.
std::vector<std::string> FormatosExpedicao(double idLayout) {
    std::vector<std::string> formatos;
    auto q = ConsultaAberta(
        "SELECT C.FORMATO FROM KORVA_VEN.V_ARQUIVO_EXPEDICAO C"
        " WHERE C.ID_LAYOUT_ARQUIVO_EXP_REC = :ID ORDER BY C.ORDEM",
        {{"ID", rtl::Variant(idLayout)}});
    for (; !q->Eof(); q->Next()) formatos.push_back(Texto(q->FieldByName("FORMATO")));
    return formatos;
}

// A whole number is written without a fraction ("5000", not "5000.0").
nlohmann::ordered_json NumeroJsonExpedicao(const db::Field& f) {
    if (f.IsNull()) return nlohmann::ordered_json();
    const double v = f.AsFloat();
    if (std::floor(v) == v && std::fabs(v) < 1e15) return nlohmann::ordered_json(static_cast<int64_t>(v));
    return nlohmann::ordered_json(v);
}

// The number of the note's own order (its remittance-on-account order when
// it has one), which the e-mail of its file names: not the load list's
// current row's, which would give every file of a run the same order.
std::string NumeroPedidoExpedicao(double idNota) {
    return Texto(ValorConsulta(
        "SELECT P.NUMERO_PEDIDO FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NVL(NS.SQ_PEDIDO_REMESSA_CONTA_ORDEM, NS.SEQUENCIAL_PEDIDO)"
        " WHERE NS.ID_NOTA_FISCAL = :ID",
        {{"ID", rtl::Variant(idNota)}}));
}

}  // namespace

std::string TExpedicaoLayout::formatarNumeroSQL(const std::string& mascara, const rtl::Variant& numero) {
    std::string adaptada = SubstituiExpedicao(mascara, ',', '.');
    for (size_t p; (p = adaptada.find("FM")) != std::string::npos;) adaptada.erase(p, 2);
    std::string r = ValorConsulta(" SELECT TRIM(LPAD(TO_CHAR(:VALOR,'FM'||:MASCARA),LENGTH(TO_CHAR(:MASCARA)))) FROM DUAL",
                                  {{"VALOR", numero}, {"MASCARA", rtl::Variant(adaptada)}})
                        .AsString();
    if (mascara.find(',') != std::string::npos) r = SubstituiExpedicao(r, '.', ',');
    return r;
}

std::string TExpedicaoLayout::formatarDataSQL(const std::string& dataHora, const std::string& mascara) {
    return ValorConsulta(" SELECT TO_CHAR(TO_DATE(:VALOR,'DD/MM/YYYY HH24:MI:SS'),:MASCARA) FROM DUAL ",
                         {{"VALOR", rtl::Variant(dataHora)}, {"MASCARA", rtl::Variant(SubstituiExpedicao(mascara, ',', '.'))}})
        .AsString();
}

std::string TExpedicaoLayout::formatarTextoSQL(const std::string& mascara, const std::string& valor) {
    return ValorConsulta("SELECT RPAD(:VALOR, LENGTH(:MASCARA)) FROM DUAL",
                         {{"VALOR", rtl::Variant(valor.empty() ? std::string(" ") : valor)},
                          {"MASCARA", rtl::Variant(mascara)}})
        .AsString();
}

std::string TExpedicaoLayout::formatoLayout(double idLayout) {
    return ValorConsulta("SELECT FORMATO FROM KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID",
                         {{"ID", rtl::Variant(idLayout)}})
        .AsString();
}

// The field rules of the CSV format; `texto` the text formats' variant of a
// later column (fixed texts, "HORA", "Zeros", "," as "."), with `separador`
// taken out of fixed texts.
std::string TExpedicaoLayout::valorCampoExpedicao(db::Field& f, const std::string& mascara, bool texto, char separador,
                                         bool mascaraEdicao) {
    const std::string nome = f.DisplayName();
    if (NumericaExpedicao(f)) {
        if (f.IsNull() && !mascara.empty() && mascara[0] == '9') return " ";
        return formatarNumeroSQL(mascara, f.IsNull() ? rtl::Variant(0.0) : f.Value());
    }
    std::string r;
    const bool fixo = nome.compare(0, 10, "Texto Fixo") == 0;
    if (texto) {
        if (fixo)
            r = separador ? SubstituiExpedicao(mascara, separador, ' ') : mascara;
        else if (rtl::UpperCase(nome).find("HORA") != std::string::npos)
            r = formatarDataSQL(f.AsString(), mascara);
        else if (nome.compare(0, 5, "Zeros") == 0)
            r = mascara;
        else
            r = SubstituiExpedicao(f.AsString(), ',', '.');
    } else if (fixo) {
        r = mascara;
    } else if (nome.compare(0, 4, "Data") == 0) {
        r = f.AsString();
    } else if (rtl::UpperCase(nome).find("HORA") != std::string::npos) {
        r = formatarDataSQL(f.AsString(), mascara);
    } else if (!mascara.empty() && (mascara[0] == '0' || mascara[0] == '9')) {
        r = formatarNumeroSQL(mascara, rtl::Variant(f.IsNull() ? 0.0 : rtl::StrToFloatDef(f.AsString(), 0)));
    } else {
        r = formatarTextoSQL(mascara, f.AsString());
    }
    std::string data;
    if (DataExpedicao(r, mascara, data)) return data;
    if (mascaraEdicao && mascara.find('9') != std::string::npos && !fixo)
        return rtl::FormatMaskText(mascara + ";0; ", r);
    return r;
}

void TExpedicaoLayout::gravarArquivoLayout(db::Dataset& dados, const std::string& formato, double idLayout,
                                  const std::string& arquivo) {
    const std::vector<std::string> formatos = FormatosExpedicao(idLayout);
    const char separador = formato == "P" ? ';' : formato == "I" ? '|' : formato == "T" ? ',' : 0;
    std::string saida;
    for (; !dados.Eof(); dados.Next()) {
        std::string linha;
        for (int i = 0; i < dados.FieldCount(); ++i) {
            db::Field& f = dados.Fields(i);
            campoExpedicao = std::to_string(i + 1) + " - " + f.DisplayName();
            const std::string mascara = i < static_cast<int>(formatos.size()) ? formatos[i] : std::string();
            if (formato == "F") {
                linha += valorCampoExpedicao(f, mascara, false, 0, true);
                continue;
            }
            // The comma-separated kind reads every column, the first too, by
            // its own rules: the value as it stands, its commas as points.
            if (i == 0) {
                linha += rtl::Trim(valorCampoExpedicao(f, mascara, formato == "T", 0, formato != "T"));
                continue;
            }
            std::string v = valorCampoExpedicao(f, mascara, true, formato == "T" ? 0 : separador, formato != "T");
            if (formato == "T") v = SubstituiExpedicao(v, ',', '.');
            linha += separador + rtl::Trim(v);
        }
        saida += linha + "\r\n";
    }
    // The clients' systems read the text files in the Windows code page.
    rtl::WriteFileBytes(arquivo, rtl::Utf8ToCp1252(saida));
}

void TExpedicaoLayout::enviarArquivoExpedicao(db::Dataset& Q_Notas) {
    bool configurado = false;
    for (Q_Notas.First(); !Q_Notas.Eof(); Q_Notas.Next()) {
        FcontrolaExibicaoMSGExpedicao = 0;
        const double idEntidade = Numero(Q_Notas.FieldByName("ID_ENTIDADE_DEST"));
        auto cliente = ConsultaAberta(
            "SELECT C.ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, C.ID_LAYOUT_ARQUIVO_EXP_REC, L.ATIVO, L.EXPEDICAO"
            "  FROM KORVA_FIN.CLIENTE C"
            "  JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
            "  LEFT JOIN KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC L ON L.ID_LAYOUT_ARQUIVO_EXP_REC = C.ID_LAYOUT_ARQUIVO_EXP_REC"
            " WHERE C.ID_ENTIDADE = :ID_ENTIDADE",
            {{"ID_ENTIDADE", rtl::Variant(idEntidade)}});
        if (cliente->Eof()) continue;
        const double idLayout = Numero(cliente->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC"));
        const std::string prefixo = "Arquivo Expedição não enviado porque o Layout " + rtl::Variant(idLayout).AsString() +
                                    " parametrizado nas Preferências do Cliente " + rtl::Variant(idEntidade).AsString();
        if (!cliente->FieldByName("ATIVO").IsNull()) {
            if (Numero(cliente->FieldByName("ATIVO")) == 0) {
                logExpedicao(prefixo + " não está Ativo.");
                continue;
            }
            if (Numero(cliente->FieldByName("EXPEDICAO")) == 0) {
                logExpedicao(prefixo + " não é do tipo Expedição.");
                continue;
            }
        }
        if (Numero(cliente->FieldByName("ENVIAR_ARQUIVO_EXPEDICAO_EMAIL")) != 1) continue;
        if (!configurado) {
            log_("Configurando Layout Da Expedição para envio de email...", ui::clBlack);
            log_("Carregando parâmetros...", ui::clBlack);
            configurado = true;
        }
        auto campos = ConsultaAberta(
            "SELECT C.CAMPO, C.DESCRICAO, C.FORMATO FROM KORVA_VEN.V_ARQUIVO_EXPEDICAO C"
            " WHERE C.ID_LAYOUT_ARQUIVO_EXP_REC = :ID ORDER BY C.ORDEM",
            {{"ID", rtl::Variant(idLayout)}});
        if (campos->Eof()) continue;
        gerarArquivoExpedicao(*campos, Texto(Q_Notas.FieldByName("NUMERO_DOCUMENTO")),
                              Numero(Q_Notas.FieldByName("CODIGO_EMPRESA")), Texto(Q_Notas.FieldByName("NOME_DEST")),
                              idLayout, Numero(Q_Notas.FieldByName("ID_NOTA_FISCAL")), idEntidade);
    }
    if (FcontrolaExibicaoMSGExpedicao == 1 && vExisteAutoTexto)
        log_("Envio de email com o Layout da Expedição finalizado.", ui::clBlack);
}

void TExpedicaoLayout::logExpedicao(const std::string& texto) {
    log_(texto, ui::clRed);
    FcontrolaExibicaoMSGExpedicao = 0;
}

void TExpedicaoLayout::gerarArquivoExpedicao(db::Dataset& campos, const std::string& numero, double empresa,
                                    const std::string&, double idLayout, double idNota, double idEntidade) {
    auto emails = ConsultaAberta(
        "SELECT DISTINCT EM.EMAIL FROM KORVA_VEN.ENTIDADE_EMAIL EM"
        " WHERE EM.ID_ENTIDADE = :ID_ENTIDADE AND EM.TIPO_MAIL = 'FA' AND EM.EMAIL IS NOT NULL ORDER BY EM.EMAIL",
        {{"ID_ENTIDADE", rtl::Variant(idEntidade)}});
    // The statement: the layout's columns of the note's expedition data.
    // Each column under an alias of its own position; its title in the file
    // is the field's caption, so no layout text reaches the statement.
    std::vector<std::string> linhas{"SELECT"};
    std::vector<std::string> titulos;
    for (campos.First(); !campos.Eof(); campos.Next()) {
        const std::string campo = rtl::UpperCase(TextoAparado(campos.FieldByName("CAMPO")));
        if (!IdentificadorExpedicao(campo)) continue;
        std::string titulo;
        for (char c : Texto(campos.FieldByName("DESCRICAO")))
            if (c != '"') titulo += c;
        titulos.push_back(titulo);
        linhas.push_back(std::string(titulos.size() == 1 ? "  TMP." : " ,TMP.") + campo + " AS C" +
                         std::to_string(titulos.size()));
    }
    linhas.push_back("  FROM (SELECT V.* FROM KORVA_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC V");
    linhas.push_back("         WHERE V.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) TMP");
    db::Query dados(std::string("Data_Base"));
    std::string sql;
    for (const std::string& l : linhas) sql += l + "\n";
    dados.SQL.SetText(sql);
    dados.ParamByName("ID_NOTA_FISCAL").DataType = db::FieldType::Float;
    dados.ParamByName("ID_NOTA_FISCAL").SetValue(rtl::Variant(idNota));
    dados.Open();
    for (int i = 0; i < dados.FieldCount() && i < static_cast<int>(titulos.size()); ++i)
        dados.Fields(i).DisplayLabel = titulos[i];
    if (dados.IsEmpty()) {
        logExpedicao("Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por Leitora para "
                     "envio do Arquivo por E-mail!");
        return;
    }
    campoExpedicao.clear();
    try {
        FcontrolaExibicaoMSGExpedicao = 1;
        const std::string formato = formatoLayout(idLayout);
        const char* extensao = formato == "J" ? ".json" : formato == "E" ? ".csv" : ".txt";
        const std::string arquivo = rtl::SafeJoin(pastaTemporaria(), "EXPEDICAO_NF" + numero + extensao);
        if (rtl::FileExists(arquivo)) rtl::DeleteFile(arquivo);
        rtl::ScopeExit apaga([arquivo] { rtl::DeleteFile(arquivo); });
        const std::vector<std::string> formatos = FormatosExpedicao(idLayout);
        if (formato == "T" || formato == "P" || formato == "F" || formato == "I") {
            gravarArquivoLayout(dados, formato, idLayout, arquivo);
        } else if (formato == "J") {
            nlohmann::ordered_json lista = nlohmann::ordered_json::array();
            for (dados.First(); !dados.Eof(); dados.Next()) {
                nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
                for (int i = 0; i < dados.FieldCount(); ++i) {
                    db::Field& f = dados.Fields(i);
                    campoExpedicao = std::to_string(i + 1) + " - " + f.DisplayName();
                    const std::string mascara = i < static_cast<int>(formatos.size()) ? formatos[i] : std::string();
                    if (NumericaExpedicao(f)) {
                        objeto[f.DisplayName()] = NumeroJsonExpedicao(f);
                        continue;
                    }
                    std::string v = f.DisplayName().compare(0, 10, "Texto Fixo") == 0 ? mascara : f.AsString();
                    std::string data;
                    if (DataExpedicao(v, mascara, data)) v = data;
                    objeto[f.DisplayName()] = v;
                }
                lista.push_back(objeto);
            }
            rtl::WriteFileBytes(arquivo, lista.dump());
        } else if (formato == "E") {
            std::string saida;
            for (int i = 0; i < dados.FieldCount(); ++i) saida += (i ? ";" : "") + dados.Fields(i).DisplayName();
            saida += "\r\n";
            for (dados.First(); !dados.Eof(); dados.Next()) {
                for (int i = 0; i < dados.FieldCount(); ++i) {
                    db::Field& f = dados.Fields(i);
                    campoExpedicao = std::to_string(i + 1) + " - " + f.DisplayName();
                    const std::string mascara = i < static_cast<int>(formatos.size()) ? formatos[i] : std::string();
                    saida += (i ? ";" : "") + rtl::Trim(valorCampoExpedicao(f, mascara, false, 0, true));
                }
                saida += "\r\n";
            }
            rtl::WriteFileBytes(arquivo, rtl::Utf8ToCp1252(saida));
        } else {
            // No writer for the letter: no file and no notification, said in red.
            logExpedicao("Arquivo Expedição não gerado: o formato \"" + formato + "\" do Layout " +
                         rtl::Variant(idLayout).AsString() + " não é conhecido.");
            return;
        }
        int enviados = 0;
        const std::string pedido = emails->Eof() ? std::string() : NumeroPedidoExpedicao(idNota);
        for (; !emails->Eof(); emails->Next(), ++enviados)
            registrarNotificacaoExpedicao(arquivo, TextoAparado(emails->FieldByName("EMAIL")), empresa, pedido,
                                          rtl::Variant(idNota).AsString());
        if (enviados == 0)
            logExpedicao("Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento do "
                         "documento " + numero + "!");
    } catch (const std::exception& e) {
        logExpedicao("Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout configurado "
                     "possui o campo " + campoExpedicao + " com problema de formato." +
                     " Por favor, verifique o Cadastro de Layout de Arquivo Expedição/Recepção! " + e.what());
    }
}

void TExpedicaoLayout::registrarNotificacaoExpedicao(const std::string& arquivo, const std::string& email, double empresa,
                                            const std::string& pedido, const std::string& chave) {
    auto texto = ConsultaAberta(
        "SELECT A.MENSAGEM, A.ASSUNTO, PN.REMETENTE_DEFAULT"
        "  FROM KORVA_VEN.PARAMETROS P"
        "  JOIN KORVA.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO_EXPED_FAT_EMAIL"
        "  LEFT JOIN KORVA.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = 7"
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", rtl::Variant(empresa)}});
    vExisteAutoTexto = !texto->Eof();
    if (!vExisteAutoTexto) {
        logExpedicao("Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado! "
                     "Por favor, verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!");
        return;
    }
    auto troca = [&pedido](std::string t) {
        const std::string marca = "<NUMERO_PEDIDO>";
        for (size_t p; (p = rtl::UpperCase(t).find(marca)) != std::string::npos;) t.replace(p, marca.size(), pedido);
        return t;
    };
    try {
        // The notification and its file stand or fall together.
        TransacaoComando transacao(db::Database::Get("Data_Base"));
        NotificacaoEmail n;
        n.processo = 7;
        n.remetente = Texto(texto->FieldByName("REMETENTE_DEFAULT"));
        n.destinatario = email;
        n.assunto = troca(Texto(texto->FieldByName("ASSUNTO")));
        n.mensagem = troca(Texto(texto->FieldByName("MENSAGEM")));
        n.chave = rtl::Variant(chave);
        n.empresa = rtl::Variant(empresa);
        const double id = InsereNotificacaoEmail(n);
        InsereAnexoNotificacao(id, rtl::ExtractFileName(arquivo), rtl::ReadFileBytes(arquivo));
        transacao.Confirma();
    } catch (const std::exception& e) {
        logExpedicao(std::string("ocorreu um erro e não foi possível gerar na Notificação o Layout da Expedição "
                                 "Verifique: ") + e.what());
    }
}

}  // namespace korva
