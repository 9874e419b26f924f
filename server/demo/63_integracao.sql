-- Outside APIs of the demo installation. Their addresses use the reserved
-- ".invalid" domain, which never resolves: a call made from the demo fails
-- and is logged in KORVA_MAT.INTEGRACAO_LOG, and nothing leaves the machine.
-- No credentials are shipped; an installation types its own.

-- The stock system's webhooks: the product-reclassification post.
INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO)
  VALUES (1, 'TalvorenWebhooks', 'https://webhooks.talvoren.invalid/api/', 'korva-demo');
INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)
  VALUES (1, 1, 'Reclassificacao', 'webhooks/reclassificacao');
