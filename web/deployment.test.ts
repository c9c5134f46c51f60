// @vitest-environment node
import { mkdtempSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { afterEach, describe, expect, it } from 'vitest'
import { loadDeployment } from './deployment'

describe('loadDeployment', () => {
  afterEach(() => { delete process.env.NORVALIS_DEPLOYMENT })

  it('reads the shared settings file by default, the same one the shell embeds', () => {
    const settings = loadDeployment()
    expect(settings.updateEndpoint).toBe(`https://${settings.webDomain}/releases/desktop/latest.json`)
    expect(settings.updatePubkey).toHaveLength(152)
  })

  it('takes another deployment file from NORVALIS_DEPLOYMENT', () => {
    const file = join(mkdtempSync(join(tmpdir(), 'nrv-deploy-')), 'deployment.json')
    writeFileSync(file, JSON.stringify({ webDomain: 'example.test', updateEndpoint: '', updatePubkey: '', web: { apiBase: 'http://127.0.0.1:1' } }))
    process.env.NORVALIS_DEPLOYMENT = file
    expect(loadDeployment().web.apiBase).toBe('http://127.0.0.1:1')
  })
})
