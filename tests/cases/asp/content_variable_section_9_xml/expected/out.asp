<table class="dvtable">
<tr>
<th class="title" colspan="3">Trade </th>
</tr>
<tr>
<th class="headfirst" colspan="1" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">2001</th>
<th class="headfirst" colspan="1">2002</th>
</tr>
<tr>
<td class="stub1" >Exports</td>
<td nowrap>1</td><td nowrap>2</td>
</tr>
<tr>
<td class="stub1" >Imports</td>
<td nowrap>3</td><td nowrap>4</td>
</tr>
</table>
<!-- #include file="../dialog/includes/Global1.asp" -->
<%langIndex = 0%>
<span class="lastupdated_key"><%=strLastUpdate(langIndex)%></span>
<span class="variable_value">Exports</span>
<span class="lastupdated_value">2005-01-01  09:00</span>
<span class="source_key"><%=strSource(langIndex)%></span>
<span class="source_value">Customs</span>
<span class="contact_key"><%=strContact(langIndex)%></span>
<span class="variable_value">Imports</span>
<span class="contact_value">Bo Ek</span>
<span class="unit_key"><%=strUnit(langIndex)%></span>
<span class="variable_value">Exports</span>
<span class="unit_value">million</span>
<span class="variable_value">Imports</span>
<span class="unit_value">thousand</span>
<span class="stockfa_key"><%=strDatatype(langIndex)%></span>
<span class="variable_value">Exports</span>
<span class="stockfa_value"><%=strFlow(langIndex)%></span>
<span class="refperiod_key"><%=strRefPeriod(langIndex)%></span>
<span class="variable_value">Exports</span>
<span class="refperiod_value">Year</span>
<span class="cfprices_key"><%=strPricetype(LangIndex)%></span>
<span class="variable_value">Imports</span>
<span class="cfprices_value"><%=strCurPrice(langIndex)%></span>
<span class="seasadj_key"><%=strSeasadj(LangIndex)%></span>
<span class="variable_value">Imports</span>
<span class="seasadj_value"><%=strYes(langIndex)%></span>
<span class="matrix_key"><%=strMatrixlbl(langIndex)%></span>
<span class="matrix_value">CV01</span>
