-- The e-mail of company 1's issued NF-e: the demo's mail server (the demo
-- tax authority's homologation peer, which keeps each message it takes as
-- a .eml file in demo-sefaz/emails/) and two invoicing addresses of the
-- recipient of the typed note 301, so that "Envia" on it, once the note is
-- authorised, leaves two messages with its DANFE and XML. The port is the
-- peer's, written by the authority when it starts.
INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)
  VALUES (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 510, 'FA', 'faturamento@santaclara.ind.br');
INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)
  VALUES (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 510, 'FA', 'recebimento.fiscal@santaclara.ind.br');
UPDATE KORVA_NFE.PARAMETROS
   SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = 587, EMAIL_REMETENTE = 'nfe@korva-demo.com.br',
       USUARIO_AUT_SMTP = 'nfe@korva-demo.com.br', SENHA_EMAIL = 'smtp-demo-2026'
 WHERE CODIGO_EMPRESA = 1;
