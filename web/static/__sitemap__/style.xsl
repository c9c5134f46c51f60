<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:sitemap="http://www.sitemaps.org/schemas/sitemap/0.9">
  <xsl:output method="html" version="1.0" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/">
    <html lang="ru">
      <head>
        <meta charset="utf-8"/>
        <title>Норвалис — карта сайта</title>
        <style>
          body { margin: 0; padding: 32px; background: #14111c; color: #e2e0ea; font-family: "Inter var", system-ui, sans-serif; }
          h1 { margin: 0 0 8px; color: #c4b5fd; font-size: 1.6rem; }
          p { margin: 0 0 24px; color: #a09cb0; }
          table { border-collapse: collapse; width: 100%; max-width: 960px; }
          th, td { text-align: left; padding: 10px 14px; border-bottom: 1px solid #2c2838; }
          th { color: #a09cb0; font-weight: 600; }
          a { color: #e2e0ea; text-decoration: none; }
          a:hover { color: #c4b5fd; }
        </style>
      </head>
      <body>
        <h1>Норвалис</h1>
        <p>Адресов: <xsl:value-of select="count(sitemap:urlset/sitemap:url)"/></p>
        <table>
          <tr><th>Адрес</th></tr>
          <xsl:for-each select="sitemap:urlset/sitemap:url">
            <tr><td><a href="{sitemap:loc}"><xsl:value-of select="sitemap:loc"/></a></td></tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
