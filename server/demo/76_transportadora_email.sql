-- The carriers' e-mail: Transportes Rápido Sul carries load 15 and asked
-- for the list of the invoices it carries, from its template, at two
-- addresses; the company sends it from its billing mailbox. "Reenvia Email"
-- on load 15 queues one notification per address in KORVA.NOTIFICACAO.

UPDATE KORVA_FIS.EMPRESA SET MAIL_FATURAMENTO_SAIDA = 'faturamento@korva-demo.com.br' WHERE CODIGO_EMPRESA = 1;

INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, ID_PROCESSO_NOTIFICACAO, MENSAGEM)
  VALUES (76, 'Carga <sequencial_romaneio> - placa <placa_veiculo>', 3,
          'Prezados, <razao_social_transportadora>:' || CHR(13) || CHR(10) ||
          'seguem as notas fiscais da carga.' || CHR(13) || CHR(10) || CHR(13) || CHR(10) ||
          '<lista_dados_notas>' || CHR(13) || CHR(10) || '<razao_social_empresa>');

UPDATE KORVA_VEN.TRANSPORTADORA SET ENVIAR_EMAIL_TRANSPORTADORA = 1, ID_AUTO_TEXTO = 76
 WHERE SEQUENCIAL_TRANSPORTADORA = 71;
INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL)
  VALUES (76001, 'logistica@rapidosul.com.br', 571, 'FI');
INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL)
  VALUES (76002, 'cargas@rapidosul.com.br', 571, 'FA');

UPDATE KORVA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 71 WHERE SEQUENCIAL_ROMANEIO = 15;
