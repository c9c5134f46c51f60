// Settings of one deployment, shared with the shell: config/deployment.json,
// or the file named by NORVALIS_DEPLOYMENT.
import { readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'

export interface Deployment {
  webDomain: string
  updateEndpoint: string
  updatePubkey: string
  web: Record<string, string>
}

export function loadDeployment(): Deployment {
  const file = process.env.NORVALIS_DEPLOYMENT
    || fileURLToPath(new URL('../config/deployment.json', import.meta.url))
  return JSON.parse(readFileSync(file, 'utf8')) as Deployment
}
