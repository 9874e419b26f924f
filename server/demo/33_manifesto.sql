-- The e-document manager of company 1, which the recipient's manifestation
-- checks before its dialog opens (a demonstration account), and the
-- answers kept with two of the demo's history rows.
UPDATE KORVA_NFE.PARAMETROS SET XML_GRUPO = 'MATRIZ', XML_USUARIO = 'edoc', XML_SENHA = 'demonstracao'
  WHERE CODIGO_EMPRESA = 1;
UPDATE KORVA_NFE.HISTORICO_MANIFESTO SET USUARIO = 'DEMO',
    WEBSERVICE_RETORNO = '<infEvento xmlns="http://www.portalfiscal.inf.br/nfe"><tpAmb>2</tpAmb><cOrgao>91</cOrgao>'
      || '<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>'
      || '<chNFe>' || CHAVE_ACESSO || '</chNFe><tpEvento>210210</tpEvento><nSeqEvento>1</nSeqEvento>'
      || '<nProt>891260000000005</nProt></infEvento>'
  WHERE ID_HISTORICO_MANIFESTO IN (5, 6);
